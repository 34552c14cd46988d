file(REMOVE_RECURSE
  "CMakeFiles/waveguide.dir/waveguide.cpp.o"
  "CMakeFiles/waveguide.dir/waveguide.cpp.o.d"
  "libwaveguide.a"
  "libwaveguide.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/waveguide.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
