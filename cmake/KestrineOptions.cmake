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
