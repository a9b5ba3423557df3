-- Turns the checks and the warnings off for itself only.
without type_check
without warning
noisy in_include
in_include = 1
global procedure never_warned()
    return
    puts(1, "unreachable\n")
end procedure
