-- ov_text.e: working with texts: split and join, lines, trimming, letter case, prefixes and
-- suffixes, replacing, padding, and reading numbers from texts without errors.
include ov_system.e

-- The characters that trim removes.
constant BLANKS = " \t\r\n"

-- The pieces of text between the separators, which is a character or a non-empty text.
-- n separators give n + 1 pieces, empty ones included: split("a,,b", ',') is
-- {"a", "", "b"} and split("", ',') is {""}.
global function split(sequence text, object separator)
    sequence pieces
    integer start, width, last
    if atom(separator) then
        separator = {separator}
    elsif length(separator) = 0 then
        raise_error("split: the separator is empty")
    end if
    width = length(separator)
    pieces = {}
    start = 1
    last = length(text) - width + 1
    for i = 1 to last do
        -- A separator found before start overlaps one already taken.
        if i >= start then
            if equal(text[i], separator[1]) then
                if equal(text[i..i + width - 1], separator) then
                    pieces = append(pieces, text[start..i - 1])
                    start = i + width
                end if
            end if
        end if
    end for
    return append(pieces, text[start..length(text)])
end function

-- The pieces put together with the separator (a character or a text) between each two.
global function join(sequence pieces, object separator)
    sequence text
    if length(pieces) = 0 then
        return {}
    end if
    text = pieces[1]
    for i = 2 to length(pieces) do
        text &= separator
        text &= pieces[i]
    end for
    return text
end function

-- The lines of a text: split at each line feed, a carriage return before it dropped; a
-- line feed at the very end ends the last line rather than starting an empty one.
global function split_lines(sequence text)
    sequence lines, line
    integer n
    if length(text) = 0 then
        return {}
    end if
    if equal(text[length(text)], '\n') then
        text = text[1..length(text) - 1]
    end if
    lines = split(text, '\n')
    for i = 1 to length(lines) do
        line = lines[i]
        n = length(line)
        if n then
            if equal(line[n], '\r') then
                lines[i] = line[1..n - 1]
            end if
        end if
    end for
    return lines
end function

-- The text without the blanks (spaces, tabs, carriage returns and line feeds) at its start,
-- at its end, or at both.
global function trim_start(sequence text)
    for i = 1 to length(text) do
        if not find(text[i], BLANKS) then
            return text[i..length(text)]
        end if
    end for
    return {}
end function

global function trim_end(sequence text)
    for i = length(text) to 1 by -1 do
        if not find(text[i], BLANKS) then
            return text[1..i]
        end if
    end for
    return {}
end function

global function trim(sequence text)
    return trim_end(trim_start(text))
end function

-- The text (or a single character) with the letters A to Z made lower case, or a to z made
-- upper case; every other character stays as it is.
global function to_lower(object text)
    return text + (text >= 'A' and text <= 'Z') * ('a' - 'A')
end function

global function to_upper(object text)
    return text - (text >= 'a' and text <= 'z') * ('a' - 'A')
end function

-- 1 when text begins (or ends) with the given part, else 0. Every text begins and ends
-- with the empty text.
global function starts_with(sequence text, sequence part)
    if length(part) > length(text) then
        return 0
    end if
    return equal(text[1..length(part)], part)
end function

global function ends_with(sequence text, sequence part)
    if length(part) > length(text) then
        return 0
    end if
    return equal(text[length(text) - length(part) + 1..length(text)], part)
end function

-- The text with every occurrence of old (a non-empty text) replaced by new, scanning from
-- the start; a replacement is never scanned again.
global function replace_all(sequence text, sequence old, sequence new)
    sequence result
    integer i, start, width, last
    object first
    width = length(old)
    if width = 0 then
        raise_error("replace_all: the text to replace is empty")
    end if
    first = old[1]
    result = {}
    start = 1
    i = 1
    last = length(text) - width + 1
    while i <= last do
        if equal(text[i], first) then
            if equal(text[i..i + width - 1], old) then
                result &= text[start..i - 1]
                result &= new
                i += width
                start = i
            else
                i += 1
            end if
        else
            i += 1
        end if
    end while
    return result & text[start..length(text)]
end function

-- The text made width characters long by adding fill characters before it (pad_left,
-- which right-aligns it) or after it (pad_right); a text as long as that already, or
-- longer, is returned as it is.
global function pad_left(sequence text, integer width, integer fill)
    if length(text) >= width then
        return text
    end if
    return repeat(fill, width - length(text)) & text
end function

global function pad_right(sequence text, integer width, integer fill)
    if length(text) >= width then
        return text
    end if
    return text & repeat(fill, width - length(text))
end function

-- The value of a digit character in the given base, or -1.
function digit_value(object c, integer base)
    integer d
    if not integer(c) then
        return -1
    end if
    if c >= '0' and c <= '9' then
        d = c - '0'
    elsif c >= 'A' and c <= 'F' then
        d = c - 'A' + 10
    elsif c >= 'a' and c <= 'f' then
        d = c - 'a' + 10
    else
        return -1
    end if
    if d >= base then
        return -1
    end if
    return d
end function

-- The number a text writes, or the empty sequence {} when the text is not a number (a
-- number is always an atom, so the two cannot be confused). Accepted, with blanks allowed
-- around it and an optional sign in front: decimal integers (42), decimals with a fraction
-- and an exponent (-1.5, 2e10, .5, 3.25E-2), and hexadecimal numbers after # (#FF, -#1f).
global function text_to_number(sequence text)
    integer i, n, d, digits, negative, scale, exponent, exponent_negative
    atom value
    text = trim(text)
    n = length(text)
    i = 1
    negative = 0
    if n then
        if equal(text[1], '-') or equal(text[1], '+') then
            negative = equal(text[1], '-')
            i = 2
        end if
    end if
    value = 0
    digits = 0
    if i <= n then
        if equal(text[i], '#') then
            for j = i + 1 to n do
                d = digit_value(text[j], 16)
                if d < 0 then
                    return {}
                end if
                value = value * 16 + d
                digits += 1
            end for
            if digits = 0 then
                return {}
            end if
            if negative then
                return -value
            end if
            return value
        end if
    end if
    -- Decimal: the digits make one whole number, scaled by the fraction's length and the
    -- exponent at the end, so that only one rounding happens for ordinary numbers.
    scale = 0
    while i <= n do
        d = digit_value(text[i], 10)
        if d < 0 then
            exit
        end if
        value = value * 10 + d
        digits += 1
        i += 1
    end while
    if i <= n then
        if equal(text[i], '.') then
            i += 1
            while i <= n do
                d = digit_value(text[i], 10)
                if d < 0 then
                    exit
                end if
                value = value * 10 + d
                digits += 1
                scale -= 1
                i += 1
            end while
        end if
    end if
    if digits = 0 then
        return {}
    end if
    if i <= n then
        if not find(text[i], "eE") then
            return {}
        end if
        i += 1
        exponent_negative = 0
        if i <= n then
            if equal(text[i], '-') or equal(text[i], '+') then
                exponent_negative = equal(text[i], '-')
                i += 1
            end if
        end if
        if i > n then
            return {}
        end if
        exponent = 0
        while i <= n do
            d = digit_value(text[i], 10)
            if d < 0 then
                return {}
            end if
            if exponent < 100000 then
                exponent = exponent * 10 + d
            end if
            i += 1
        end while
        if exponent_negative then
            scale -= exponent
        else
            scale += exponent
        end if
    end if
    -- Scaling by an exact power of ten rounds once; steps beyond 10^300 are split, and a
    -- number too large for a double becomes infinity, as a literal does.
    while scale > 300 do
        value *= power(10, 300)
        scale -= 300
    end while
    while scale < -300 do
        value /= power(10, 300)
        scale += 300
    end while
    if scale > 0 then
        value *= power(10, scale)
    elsif scale < 0 then
        value /= power(10, -scale)
    end if
    if negative then
        return -value
    end if
    return value
end function
