-- ov_memory.e: memory outside the interpreter's own values: allocating and freeing blocks,
-- NUL-terminated texts, 64-bit words, and the byte images of doubles and floats.
include ov_system.e

-- A new block of the given number of bytes, not cleared; its address, or 0 when there is
-- no room. Blocks never move; give each back with free.
global function allocate(integer bytes)
    return machine_func(16, bytes)
end function

global procedure free(atom address)
    machine_proc(17, address)
end procedure

-- A new block holding the text and a 0 byte after it, as C functions expect texts; its
-- address. Free it when done.
global function text_to_memory(sequence text)
    atom address
    address = machine_func(16, length(text) + 1)
    if address = 0 then
        raise_error(sprintf("text_to_memory: no room for a text of %d bytes", length(text)))
    end if
    poke(address, text)
    poke(address + length(text), 0)
    return address
end function

-- The bytes at address up to the first 0 byte, which is not included; -1 for the address
-- 0, which C functions give for no text at all.
global function text_from_memory(atom address)
    sequence text, bytes
    integer n, nul
    if address = 0 then
        return -1
    end if
    text = {}
    -- Bytes are read in pieces that end at a multiple of 64, so no piece reaches past the
    -- memory page that holds the text's last byte.
    n = 64 - remainder(address, 64)
    while 1 do
        bytes = peek({address, n})
        nul = find(0, bytes)
        if nul then
            return text & bytes[1..nul - 1]
        end if
        text &= bytes
        address += n
        n = 64
    end while
end function

-- The 64-bit word at address, read as a signed or an unsigned number. Atoms hold whole
-- numbers exactly up to 2^53; beyond that the result is the nearest double.
global function read_int64(atom address)
    return peek4s(address + 4) * 4294967296 + peek4u(address)
end function

global function read_uint64(atom address)
    return peek4u(address + 4) * 4294967296 + peek4u(address)
end function

-- Stores a whole number from -2^63 up to 2^64 - 1 at address as a 64-bit word (negative
-- numbers in two's complement).
global procedure write_int64(atom address, atom value)
    atom high
    if value != floor(value) or value < -power(2, 63) or value >= power(2, 64) then
        raise_error(sprintf("write_int64: %g is not a whole number that fits 64 bits", value))
    end if
    high = floor(value / 4294967296)
    poke4(address, value - high * 4294967296)
    poke4(address + 4, high)
end procedure

-- The 8 bytes of a number as an IEEE double, or its 4 bytes as a float, least significant
-- byte first; and the number such bytes stand for.
global function encode_double(atom value)
    return machine_func(46, value)
end function

global function decode_double(sequence bytes)
    return machine_func(47, bytes)
end function

global function encode_float(atom value)
    return machine_func(48, value)
end function

global function decode_float(sequence bytes)
    return machine_func(49, bytes)
end function
