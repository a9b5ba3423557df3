-- ov_system.e: the program and its surroundings: stopping with an error, its arguments,
-- environment variables, running commands and programs, pauses and timers.

-- The check of this variable's type is how raise_error stops the program, so it must
-- stay on whatever the including file says.
with type_check

type error_stop(integer raised)
    return not raised
end type

-- Writes the message to standard error, then stops the program with the interpreter's
-- own error report: the location of this routine, the chain of calls that led here
-- (the caller's line among them), the error file and the crash routine all follow as for
-- any run-time error. The report's message is the type-check failure of error_raised.
global procedure raise_error(sequence message)
    error_stop error_raised
    puts(2, message & "\n")
    error_raised = 1
end procedure

-- The words given after the program's name on the command line.
global function program_arguments()
    sequence words
    words = command_line()
    if length(words) < 3 then
        return {}
    end if
    return words[3..length(words)]
end function

-- The value of an environment variable, or fallback when it is not set.
global function environment_value(sequence name, object fallback)
    object value
    value = getenv(name)
    if atom(value) then
        return fallback
    end if
    return value
end function

-- Runs a command line through the shell and waits for it to end.
global procedure run_command(sequence command)
    system(command, 2)
end procedure

-- Starts a program directly (no shell) with its arguments and waits for it: words[1] names
-- the program, found through PATH when it has no directory; each further word is one
-- argument, blanks and all. The result is the program's exit code, or -1 when it could not
-- be started. A word may not hold a double quote.
global function run_program(sequence words)
    sequence line, word
    line = {}
    for i = 1 to length(words) do
        word = words[i]
        if find('"', word) then
            raise_error("run_program: a word may not contain a double quote: " & word)
        end if
        if i > 1 then
            line &= ' '
        end if
        line &= '"' & word & '"'
    end for
    if length(line) = 0 then
        raise_error("run_program: no program named")
    end if
    return system_exec(line, 2)
end function

-- Waits the given number of whole seconds (a fraction is dropped).
global procedure sleep(atom seconds)
    if seconds >= 1 then
        machine_proc(64, seconds)
    end if
end procedure

-- A timer is the moment it was started; timer_seconds tells how long ago that was, to the
-- millisecond.
global function timer_start()
    return time()
end function

global function timer_seconds(atom timer)
    return time() - timer
end function
