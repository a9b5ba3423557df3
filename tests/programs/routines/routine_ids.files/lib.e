-- A global routine, one local to this file, and a global variable.
global function twice(integer x)
    return 2 * x
end function
function hidden()
    return 0
end function
global integer shared
shared = 1
-- Seen from this file, its own local routine has an id.
global function own_id(sequence name)
    return routine_id(name)
end function
