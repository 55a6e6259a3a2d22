# VANTIC_SANITIZE builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test.sh --sanitize). Undefined behaviour
# stops the program, so that no test can pass over a finding.
option(VANTIC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VANTIC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
