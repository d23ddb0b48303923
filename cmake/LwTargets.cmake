# Helpers shared by the CMake files of the tree.

# Common compile settings of every target of ours.
function(lw_target_defaults target)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wno-unused-parameter>)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_BYTEARRAY)
  # The system, platform and app targets are the ones defined below src/.
  if(LW_WERROR AND CMAKE_CURRENT_SOURCE_DIR MATCHES "^${CMAKE_SOURCE_DIR}/src(/|$)")
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
  endif()
  if(LW_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  endif()
endfunction()

# The C++ sources of a folder (recursively), picked up when files are added.
function(lw_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The Qt and standard headers nearly every file of ours includes, precompiled once for the whole tree: two donor
# libraries make them (with Qt Core only, and with Qt Widgets) and every other target reuses theirs, which is
# valid because our targets share the compile options and the headers do not depend on our own definitions
# (GCC's -Winvalid-pch, which CMake turns on, would say otherwise). Targets that see Qt Core only (the os, db
# and office layers and the tests built on them) take the list without Qt Widgets.
set(LW_PCH_CORE_HEADERS
  <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash> <QtCore/QDateTime>
  <memory> <vector> <functional>)
set(LW_PCH_WIDGET_HEADERS ${LW_PCH_CORE_HEADERS} <QtWidgets/QWidget>)

function(lw_pch_donor name qt)
  set(src ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Makes the precompiled headers that the other targets reuse.\n")
  add_library(${name} STATIC ${src})
  lw_target_defaults(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${qt})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# lw_precompile_qt(<target> [CORE_ONLY])
function(lw_precompile_qt target)
  cmake_parse_arguments(ARG "CORE_ONLY" "" "" ${ARGN})
  if(NOT TARGET lw_pch_core)
    lw_pch_donor(lw_pch_core Qt6::Core ${LW_PCH_CORE_HEADERS})
    lw_pch_donor(lw_pch_widgets Qt6::Widgets ${LW_PCH_WIDGET_HEADERS})
  endif()
  if(ARG_CORE_ONLY)
    target_precompile_headers(${target} REUSE_FROM lw_pch_core)
  else()
    target_precompile_headers(${target} REUSE_FROM lw_pch_widgets)
  endif()
endfunction()
