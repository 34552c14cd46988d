file(REMOVE_RECURSE
  "CMakeFiles/cli.dir/driver.cpp.o"
  "CMakeFiles/cli.dir/driver.cpp.o.d"
  "CMakeFiles/cli.dir/report.cpp.o"
  "CMakeFiles/cli.dir/report.cpp.o.d"
  "CMakeFiles/cli.dir/scan.cpp.o"
  "CMakeFiles/cli.dir/scan.cpp.o.d"
  "libcli.a"
  "libcli.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/cli.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
