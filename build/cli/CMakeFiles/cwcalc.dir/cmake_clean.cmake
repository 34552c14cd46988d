file(REMOVE_RECURSE
  "../cwcalc"
  "../cwcalc.pdb"
  "CMakeFiles/cwcalc.dir/main.cpp.o"
  "CMakeFiles/cwcalc.dir/main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/cwcalc.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
