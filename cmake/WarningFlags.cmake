# Warnings for our own targets. LANTERN_WERROR turns them into errors (CI and the test build).
# Left out:, which GCC 12 reports inside libstdc++'s streams at -O2 where no
# null can occur.
option(LANTERN_WERROR "Treat warnings as errors" OFF)

function(lantern_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wdouble-promotion
    -Wformat=2 -Wimplicit-fallthrough -Wmisleading-indentation)
  if(LANTERN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
