file(REMOVE_RECURSE
  "libchannels.a"
)
