# Helpers shared by every folder's CMakeLists.txt.

# tb_add_gtest(NAME SOURCES file... LIBS lib... [LABELS label...] [GUI])
# One test executable; each test case becomes a CTest test carrying the labels.
# GUI tests run a QApplication on the offscreen platform (tests/support/GuiTestMain.cpp).
function(tb_add_gtest name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE tb_testsupport_gui ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE tb_testsupport ${T_LIBS})
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  # tb_tests builds every test program (and, through their dependencies, the programs they run).
  set_property(GLOBAL APPEND PROPERTY TB_TEST_PROGRAMS ${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()

# tb_add_fuzzer(NAME SOURCES file... LIBS lib...)
# A libFuzzer target named fuzz_<what>; its seed corpus is tests/fuzz/corpus/<what>/, and the test
# command runs each target for a few seconds on it (scripts/fuzz.sh).
function(tb_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
endfunction()
