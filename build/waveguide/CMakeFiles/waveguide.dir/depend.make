# Empty dependencies file for waveguide.
# This may be replaced when dependencies are built.
