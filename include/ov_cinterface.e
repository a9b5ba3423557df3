-- ov_cinterface.e: calling C: shared libraries, C functions, procedures and variables by
-- name, type codes by name, machine-code routines and call-backs. A library or a name that
-- cannot be found stops the program with an error that names it.
include ov_memory.e

-- Type codes of arguments and results. The C integer types by size and sign, the two
-- floating-point types, and C_ADDRESS for pointers (64 bits on this host).
global constant C_INT8 = #01000001, C_UINT8 = #02000001,
                C_INT16 = #01000002, C_UINT16 = #02000002,
                C_INT32 = #01000004, C_UINT32 = #02000004,
                C_INT64 = #01000008, C_UINT64 = #02000008,
                C_FLOAT = #03000004, C_DOUBLE = #03000008,
                C_ADDRESS = C_UINT64
-- Interpreter values handed over as they are, for C code written for this interpreter.
global constant OV_INTEGER = #06000004, OV_ATOM = #07000004, OV_SEQUENCE = #08000004,
                OV_OBJECT = #09000004

-- The names under which libraries were opened, for the messages.
sequence opened_handles, opened_names
opened_handles = {}
opened_names = {}

function library_name(atom library)
    integer i
    i = find(library, opened_handles)
    if i then
        return "the library " & opened_names[i]
    end if
    return sprintf("the library with handle %d", library)
end function

-- Opens a shared library and gives its handle. The name is given as the system's loader
-- takes it ("libm.so.6", or a path); a list of names, such as {"libz.so.1", "libz.so"},
-- is tried in order and the first that opens is used.
global function open_library(sequence names)
    atom handle
    sequence tried
    if length(names) = 0 then
        raise_error("open_library: no library named")
    end if
    if atom(names[1]) then
        names = {names}
    end if
    tried = {}
    for i = 1 to length(names) do
        handle = machine_func(50, names[i])
        if handle != 0 then
            opened_handles = append(opened_handles, handle)
            opened_names = append(opened_names, names[i])
            return handle
        end if
        if i > 1 then
            tried &= ", "
        end if
        tried &= names[i]
    end for
    raise_error("open_library: cannot open the shared library " & tried)
end function

function defined(sequence caller, atom library, sequence name, sequence arguments,
                 atom result)
    integer id
    id = machine_func(51, {library, name, arguments, result})
    if id = -1 then
        raise_error(caller & ": " & library_name(library) & " has no routine named " & name)
    end if
    return id
end function

-- Defines a C function of a library for c_func: its name, the type codes of its arguments
-- and of its result. The result is the C routine id.
global function c_function(atom library, sequence name, sequence arguments, atom result)
    return defined("c_function", library, name, arguments, result)
end function

-- Defines a C function whose result is not wanted, for c_proc.
global function c_procedure(atom library, sequence name, sequence arguments)
    return defined("c_procedure", library, name, arguments, 0)
end function

-- Defines machine code at an address as a routine (result 0 for none).
global function c_routine_at(atom address, sequence arguments, atom result)
    return machine_func(51, {{}, address, arguments, result})
end function

-- The address of a C variable of a library, for peek and poke.
global function c_variable(atom library, sequence name)
    atom address
    address = machine_func(56, {library, name})
    if address = -1 then
        raise_error("c_variable: " & library_name(library) & " has no variable named " & name)
    end if
    return address
end function

-- An address that C code can call to run a function of the program: routine is its
-- routine id. Arguments arrive as atoms; the function's result goes back as a machine word.
global function c_callback(integer routine)
    if routine < 0 then
        raise_error(sprintf("c_callback: the routine id %d names no routine", routine))
    end if
    return machine_func(52, routine)
end function
