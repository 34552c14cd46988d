# Empty dependencies file for channels.
# This may be replaced when dependencies are built.
