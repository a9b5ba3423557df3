-- ov_sequences.e: ordering and summarising sequences: stable sorts (in the standard order
-- or by a compare routine), reverse, unique, minimum, maximum, sum and binary search.
include ov_system.e

-- The sorts merge runs back and forth between these two buffers. Kept at file level, each
-- holds the only reference to its block while a sort runs, so element stores happen in
-- place; both are emptied when the sort ends.
sequence work, spare
work = {}
spare = {}

-- Runs of this many elements are put in order by insertion before the merging starts.
constant RUN = 12

-- The compare routine of sort_by, which kind of comparison the passes use, and whether
-- sort_by is running (its compare routine must not sort: that would reuse the buffers).
integer order_routine, order_kind, sorting
order_routine = -1
sorting = 0
constant BY_VALUE = 1, BY_COMPARE = 2, BY_ROUTINE = 3

function before(object a, object b)
    if order_kind = BY_VALUE then
        return a < b
    elsif order_kind = BY_COMPARE then
        return compare(a, b) < 0
    end if
    return call_func(order_routine, {a, b}) < 0
end function

-- Insertion sort of each run of work, with the comparison written out for each kind.
procedure sort_runs(integer n)
    integer hi, j
    object x
    for lo = 1 to n by RUN do
        hi = lo + RUN - 1
        if hi > n then
            hi = n
        end if
        if order_kind = BY_VALUE then
            for i = lo + 1 to hi do
                x = work[i]
                j = i - 1
                while j >= lo and x < work[j] do
                    work[j + 1] = work[j]
                    j -= 1
                end while
                work[j + 1] = x
            end for
        elsif order_kind = BY_COMPARE then
            for i = lo + 1 to hi do
                x = work[i]
                j = i - 1
                while j >= lo and compare(x, work[j]) < 0 do
                    work[j + 1] = work[j]
                    j -= 1
                end while
                work[j + 1] = x
            end for
        else
            for i = lo + 1 to hi do
                x = work[i]
                j = i - 1
                while j >= lo do
                    if call_func(order_routine, {x, work[j]}) >= 0 then
                        exit
                    end if
                    work[j + 1] = work[j]
                    j -= 1
                end while
                work[j + 1] = x
            end for
        end if
    end for
end procedure

-- Merges work[lo..mid] and work[mid+1..hi] into spare[lo..hi]; on equal elements the left
-- one goes first, which keeps the sort stable. The comparison is written out for atoms and
-- for compare, the common cases, so that it costs no call.
procedure merge_atoms(integer lo, integer mid, integer hi)
    integer i, j, k
    object x, y
    i = lo
    j = mid + 1
    k = lo
    x = work[i]
    y = work[j]
    while 1 do
        if y < x then
            spare[k] = y
            k += 1
            j += 1
            if j > hi then
                spare[k..hi] = work[i..mid]
                exit
            end if
            y = work[j]
        else
            spare[k] = x
            k += 1
            i += 1
            if i > mid then
                spare[k..hi] = work[j..hi]
                exit
            end if
            x = work[i]
        end if
    end while
end procedure

procedure merge_by_routine(integer lo, integer mid, integer hi)
    integer i, j, k
    object x, y
    i = lo
    j = mid + 1
    k = lo
    x = work[i]
    y = work[j]
    while 1 do
        if call_func(order_routine, {y, x}) < 0 then
            spare[k] = y
            k += 1
            j += 1
            if j > hi then
                spare[k..hi] = work[i..mid]
                exit
            end if
            y = work[j]
        else
            spare[k] = x
            k += 1
            i += 1
            if i > mid then
                spare[k..hi] = work[j..hi]
                exit
            end if
            x = work[i]
        end if
    end while
end procedure

procedure merge_compare(integer lo, integer mid, integer hi)
    integer i, j, k
    object x, y
    i = lo
    j = mid + 1
    k = lo
    x = work[i]
    y = work[j]
    while 1 do
        if compare(y, x) < 0 then
            spare[k] = y
            k += 1
            j += 1
            if j > hi then
                spare[k..hi] = work[i..mid]
                exit
            end if
            y = work[j]
        else
            spare[k] = x
            k += 1
            i += 1
            if i > mid then
                spare[k..hi] = work[j..hi]
                exit
            end if
            x = work[i]
        end if
    end while
end procedure

-- Sorts s with the comparison chosen in order_kind: sorted runs, then merge passes of
-- doubling width. A pair of runs already in order is copied without merging, so sorted
-- and nearly sorted input costs little more than one pass.
function merge_sort(sequence s)
    integer n, width, lo, mid, hi
    sequence sorted
    n = length(s)
    if n < 2 then
        return s
    end if
    work = s
    s = {}
    sort_runs(n)
    spare = repeat(0, n)
    width = RUN
    while width < n do
        lo = 1
        while lo <= n do
            mid = lo + width - 1
            if mid >= n then
                spare[lo..n] = work[lo..n]
            else
                hi = mid + width
                if hi > n then
                    hi = n
                end if
                if not before(work[mid + 1], work[mid]) then
                    spare[lo..hi] = work[lo..hi]
                elsif order_kind = BY_VALUE then
                    merge_atoms(lo, mid, hi)
                elsif order_kind = BY_COMPARE then
                    merge_compare(lo, mid, hi)
                else
                    merge_by_routine(lo, mid, hi)
                end if
            end if
            lo += 2 * width
        end while
        -- The merged elements are in spare: the buffers change roles.
        sorted = spare
        spare = work
        work = sorted
        sorted = {}
        width *= 2
    end while
    sorted = work
    work = {}
    spare = {}
    return sorted
end function

procedure start_sort(sequence caller, integer kind)
    if sorting then
        raise_error(caller & ": a compare routine may not sort while a sort is using it")
    end if
    order_kind = kind
end procedure

function all_atoms(sequence s)
    for i = 1 to length(s) do
        if sequence(s[i]) then
            return 0
        end if
    end for
    return 1
end function

-- The elements of s in ascending standard order (the order of compare); equal elements
-- keep their order.
global function sort(sequence s)
    if all_atoms(s) then
        start_sort("sort", BY_VALUE)
    else
        start_sort("sort", BY_COMPARE)
    end if
    return merge_sort(s)
end function

-- The elements of s ordered by a compare routine: routine is the routine id of a function
-- of two arguments a and b that returns a negative number when a goes before b, 0 when
-- they are equal and a positive number when a goes after b (as compare does). Equal
-- elements keep their order.
global function sort_by(sequence s, integer routine)
    sequence sorted
    if routine < 0 then
        raise_error(sprintf("sort_by: the compare routine id %d names no routine", routine))
    end if
    start_sort("sort_by", BY_ROUTINE)
    order_routine = routine
    sorting = 1
    sorted = merge_sort(s)
    sorting = 0
    return sorted
end function

-- The elements of s in the opposite order.
global function reverse(sequence s)
    integer n
    sequence r
    n = length(s)
    r = s
    for i = 1 to floor(n / 2) do
        r[i] = s[n - i + 1]
        r[n - i + 1] = s[i]
    end for
    return r
end function

-- s without repeated elements: the first of each set of equal elements stays, in its
-- place.
global function unique(sequence s)
    sequence keyed, kept, r
    integer n, count
    n = length(s)
    if n < 2 then
        return s
    end if
    -- Pairs {element, index} sort equal elements together, first occurrence first.
    keyed = repeat(0, n)
    for i = 1 to n do
        keyed[i] = {s[i], i}
    end for
    keyed = sort(keyed)
    kept = repeat(1, n)
    for i = 2 to n do
        if equal(keyed[i][1], keyed[i - 1][1]) then
            kept[keyed[i][2]] = 0
        end if
    end for
    r = repeat(0, n)
    count = 0
    for i = 1 to n do
        if kept[i] then
            count += 1
            r[count] = s[i]
        end if
    end for
    return r[1..count]
end function

-- The least and the greatest element of s in the standard order; s must not be empty.
global function minimum(sequence s)
    object least
    if length(s) = 0 then
        raise_error("minimum: the sequence is empty")
    end if
    least = s[1]
    for i = 2 to length(s) do
        if compare(s[i], least) < 0 then
            least = s[i]
        end if
    end for
    return least
end function

global function maximum(sequence s)
    object greatest
    if length(s) = 0 then
        raise_error("maximum: the sequence is empty")
    end if
    greatest = s[1]
    for i = 2 to length(s) do
        if compare(s[i], greatest) > 0 then
            greatest = s[i]
        end if
    end for
    return greatest
end function

-- The sum of the elements of s, 0 for an empty s. Elements that are sequences are added
-- element by element, as + does.
global function sum(sequence s)
    object total
    total = 0
    for i = 1 to length(s) do
        total += s[i]
    end for
    return total
end function

-- Looks x up in s, which must be in ascending standard order. The result is the index of
-- the first element equal to x or, when there is none, minus the index at which x would
-- have to be inserted to keep the order (so the result is never 0).
global function binary_search(object x, sequence s)
    integer lo, hi, mid
    lo = 1
    hi = length(s)
    while lo <= hi do
        mid = floor((lo + hi) / 2)
        if compare(s[mid], x) < 0 then
            lo = mid + 1
        else
            hi = mid - 1
        end if
    end while
    if lo <= length(s) then
        if equal(s[lo], x) then
            return lo
        end if
    end if
    return -lo
end function
