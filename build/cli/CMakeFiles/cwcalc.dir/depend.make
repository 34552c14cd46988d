# Empty dependencies file for cwcalc.
# This may be replaced when dependencies are built.
