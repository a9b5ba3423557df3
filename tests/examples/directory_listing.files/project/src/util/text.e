global function trim(sequence s)
    return s
end function
