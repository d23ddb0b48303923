# Helpers shared by the CMake files of the tree.

# Common compile settings of every target of ours.
function(lw_target_defaults target)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wno-unused-parameter>)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_BYTEARRAY)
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

# The Qt and standard headers nearly every file of ours includes, precompiled once per target. Targets that see
# Qt Core only (the os, db and office layers and the tests built on them) take the list without Qt Widgets.
set(LW_PCH_CORE_HEADERS
  <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash> <QtCore/QDateTime>
  <memory> <vector> <functional>)
set(LW_PCH_WIDGET_HEADERS ${LW_PCH_CORE_HEADERS} <QtWidgets/QWidget>)

# lw_precompile_qt(<target> [CORE_ONLY])
function(lw_precompile_qt target)
  cmake_parse_arguments(ARG "CORE_ONLY" "" "" ${ARGN})
  if(ARG_CORE_ONLY)
    target_precompile_headers(${target} PRIVATE ${LW_PCH_CORE_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${LW_PCH_WIDGET_HEADERS})
  endif()
endfunction()
