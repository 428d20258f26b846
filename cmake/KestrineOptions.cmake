# Compile options shared by every target of the project.
#
# Sources are UTF-8; every string literal becomes Shift-JIS (code page 932),
# the encoding in which the program handles all text.
function(kestrine_target_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra
    -finput-charset=UTF-8 -fexec-charset=CP932)
  if(KESTRINE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(KESTRINE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The release packages are built as a distribution builds its own: natively
# with the hardening flags of dpkg-buildflags (stack protector, fortified
# functions, read-only relocations bound at start, stack clash and control
# flow protection), for Windows without a time stamp in the PE header; and
# both without the paths of the source folder and the build tree in the
# objects, so that two builds of one source give the same bytes.
if(KESTRINE_PACKAGE AND NOT WIN32)
  find_program(KESTRINE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  function(kestrine_dpkg_buildflags variable kind)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${KESTRINE_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Newer dpkg-buildflags give these two on amd64 themselves.
    if(kind MATCHES "^C(XX)?FLAGS$")
      foreach(flag -fstack-clash-protection -fcf-protection)
        if(NOT flag IN_LIST flags)
          list(APPEND flags ${flag})
        endif()
      endforeach()
    endif()
    set(${variable} ${flags} PARENT_SCOPE)
  endfunction()
  kestrine_dpkg_buildflags(cppflags CPPFLAGS)
  kestrine_dpkg_buildflags(cflags CFLAGS)
  kestrine_dpkg_buildflags(cxxflags CXXFLAGS)
  kestrine_dpkg_buildflags(ldflags LDFLAGS)
  add_compile_options(${cppflags} "$<$<COMPILE_LANGUAGE:C>:${cflags}>"
                      "$<$<COMPILE_LANGUAGE:CXX>:${cxxflags}>")
  add_link_options(${ldflags})
elseif(KESTRINE_PACKAGE)
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
if(KESTRINE_PACKAGE)
  # The build tree lies in the source folder: its own map comes last, and
  # the last that matches is taken.
  add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
endif()
