# Our own code builds with warnings on and treated as errors; third-party
# headers come in as system headers and do not count.
function(quorvex_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Werror)
endfunction()
