# Empty compiler generated dependencies file for waveguide.
# This may be replaced when dependencies are built.
