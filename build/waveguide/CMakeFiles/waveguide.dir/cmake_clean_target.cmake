file(REMOVE_RECURSE
  "libwaveguide.a"
)
