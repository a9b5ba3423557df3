-- ov_maps.e: maps (associative tables) from keys of any kind to values: new, put, get with
-- a default, has, remove, keys, values, size, copy and free.
include ov_system.e

-- A map is a small integer, its handle; the tables live here, indexed by handle, so that
-- changing a map never copies it (a map handed around as a sequence would be copied on
-- every change while its caller still held it).
--
-- Each table is a pair of flat sequences of slots, keys and values at the same index, with
-- a power of two of slots and open addressing: a key lives in its home slot or, when that
-- is taken, in the first free slot after it (wrapping round at the end), and no free slot
-- lies between a key's home and its slot. At most half the slots are used, so a search
-- meets a free slot soon. Keys are the same when equal() says so: 3 and 3.0 are one key,
-- so a whole double hashes as the integer it equals.
--
-- A free slot holds EMPTY, a not-a-number double: equal() finds it equal to itself, the
-- very same value, and to nothing else, not even another not-a-number.
constant INFINITY = 1e308 * 10
constant EMPTY = INFINITY - INFINITY

-- The map in use (current, 0 for none) keeps its table and count in the cur_ variables, so
-- the searches subscript one level only; its entries in keys_of and values_of hold 0
-- meanwhile, which leaves each table a single reference and lets stores into it happen in
-- place, and its count_of entry is brought up to date when another map comes into use.
-- mask_of[m] is the number of slots less one; count_of[m] the number of keys, or -1 for a
-- handle that is free.
sequence keys_of, values_of, count_of, mask_of
keys_of = {}
values_of = {}
count_of = {}
mask_of = {}
integer current, cur_mask, cur_count
sequence cur_keys, cur_values
current = 0
cur_mask = 0
cur_count = 0
cur_keys = {}
cur_values = {}

constant FIRST_SLOTS = 8

-- Hashing a sequence costs a walk over its elements, and programs often look a key up and
-- then store under it (counting, gathering lists). So map_get remembers the last key that
-- is not an integer and the slot its search ended at, the key's slot or the free slot it
-- would take; map_put of that same key in the same table uses the slot without searching.
-- Any change to the tables forgets it (remembered_slot 0).
object remembered_key
integer remembered_slot
remembered_key = 0
remembered_slot = 0

-- Sequences longer than this are hashed on a sample of their elements.
constant SAMPLE = 16

-- The hash of a key that is not an integer: 0 .. #3FFFFF.
function hash_of(object x)
    integer h, step, n
    object e
    if atom(x) then
        if integer(x) then
            return and_bits(x, #3FFFFF)
        end if
        -- Other doubles: the bytes of their image.
        x = machine_func(46, x)
    end if
    n = length(x)
    h = n
    step = floor(n / SAMPLE) + 1
    for i = 1 to n by step do
        e = x[i]
        if integer(e) then
            h = and_bits(h * 31 + e, #3FFFFF)
        else
            h = and_bits(h * 31 + hash_of(e), #3FFFFF)
        end if
    end for
    return h
end function

-- The home slot of a key for a table of mask + 1 slots. An integer's low 14 bits are
-- multiplied by an odd number and its higher bits added, so that neighbouring integers
-- land far apart (runs of taken slots would make the searches long) and integers that
-- differ only in their high bits still spread. The factors keep every step an integer.
-- map_put and map_get repeat this for integers.
function home_of(object key, integer mask)
    if not integer(key) then
        key = hash_of(key)
    end if
    return and_bits(and_bits(key, #3FFF) * 12289 + floor(key / 16384), mask) + 1
end function

procedure not_a_map(sequence caller, object m)
    raise_error(sprintf("%s: %d is not a map", {caller, m}))
end procedure

-- Makes m the map in use, after checking that it is one.
procedure use_map(sequence caller, integer m)
    if m < 1 or m > length(count_of) then
        not_a_map(caller, m)
    elsif count_of[m] < 0 then
        not_a_map(caller, m)
    end if
    if current then
        keys_of[current] = cur_keys
        values_of[current] = cur_values
        count_of[current] = cur_count
    end if
    cur_keys = keys_of[m]
    cur_values = values_of[m]
    keys_of[m] = 0
    values_of[m] = 0
    cur_count = count_of[m]
    cur_mask = mask_of[m]
    current = m
    remembered_slot = 0
end procedure

-- Puts the map in use back in its entry, so that none is in use.
procedure put_back()
    if current then
        keys_of[current] = cur_keys
        values_of[current] = cur_values
        count_of[current] = cur_count
        cur_keys = {}
        cur_values = {}
        current = 0
    end if
end procedure

-- A new, empty map.
global function map_new()
    integer m
    m = find(-1, count_of)
    if m = 0 then
        keys_of = append(keys_of, 0)
        values_of = append(values_of, 0)
        count_of = append(count_of, 0)
        mask_of = append(mask_of, 0)
        m = length(count_of)
    end if
    keys_of[m] = repeat(EMPTY, FIRST_SLOTS)
    values_of[m] = repeat(0, FIRST_SLOTS)
    count_of[m] = 0
    mask_of[m] = FIRST_SLOTS - 1
    return m
end function

-- Gives the map's storage back; the handle may then be handed out again by map_new.
global procedure map_free(integer m)
    use_map("map_free", m)
    cur_keys = {}
    cur_values = {}
    current = 0
    keys_of[m] = 0
    values_of[m] = 0
    count_of[m] = -1
end procedure

-- Rebuilds the table in use with four times the slots: growing by a larger step moves
-- each key fewer times on the way to a large table (a third of a move per key instead of
-- one), for at most eight slots per key instead of four.
procedure grow()
    sequence old_keys, old_values
    integer i
    object key
    old_keys = cur_keys
    old_values = cur_values
    cur_mask = 4 * cur_mask + 3
    mask_of[current] = cur_mask
    cur_keys = repeat(EMPTY, cur_mask + 1)
    cur_values = repeat(0, cur_mask + 1)
    for j = 1 to length(old_keys) do
        key = old_keys[j]
        if integer(key) then
            i = and_bits(and_bits(key, #3FFF) * 12289 + floor(key / 16384), cur_mask) + 1
        elsif equal(key, EMPTY) then
            i = 0
        else
            i = home_of(key, cur_mask)
        end if
        if i then
            while not equal(cur_keys[i], EMPTY) do
                i = and_bits(i, cur_mask) + 1
            end while
            cur_keys[i] = key
            cur_values[i] = old_values[j]
        end if
    end for
end procedure

-- Stores value under key, replacing the value the key had.
global procedure map_put(integer m, object key, object value)
    integer i
    object k
    if m != current or m = 0 then
        use_map("map_put", m)
    end if
    if integer(key) then
        i = and_bits(and_bits(key, #3FFF) * 12289 + floor(key / 16384), cur_mask) + 1
    elsif remembered_slot and equal(key, remembered_key) then
        i = remembered_slot
    else
        i = home_of(key, cur_mask)
    end if
    remembered_slot = 0
    while 1 do
        k = cur_keys[i]
        if equal(k, key) then
            cur_values[i] = value
            return
        end if
        if equal(k, EMPTY) then
            exit
        end if
        i = and_bits(i, cur_mask) + 1
    end while
    cur_keys[i] = key
    cur_values[i] = value
    cur_count += 1
    if cur_count + cur_count > cur_mask then
        grow()
    end if
end procedure

-- The value stored under key, or fallback when the map has no such key.
global function map_get(integer m, object key, object fallback)
    integer i
    object k
    if m != current or m = 0 then
        use_map("map_get", m)
    end if
    if integer(key) then
        i = and_bits(and_bits(key, #3FFF) * 12289 + floor(key / 16384), cur_mask) + 1
        while 1 do
            k = cur_keys[i]
            if equal(k, key) then
                return cur_values[i]
            end if
            if equal(k, EMPTY) then
                return fallback
            end if
            i = and_bits(i, cur_mask) + 1
        end while
    end if
    i = home_of(key, cur_mask)
    while 1 do
        k = cur_keys[i]
        if equal(k, key) then
            exit
        end if
        if equal(k, EMPTY) then
            remembered_key = key
            remembered_slot = i
            return fallback
        end if
        i = and_bits(i, cur_mask) + 1
    end while
    remembered_key = key
    remembered_slot = i
    return cur_values[i]
end function

-- The slot of key in the table in use, or 0 when it is not there.
function slot_of(object key)
    integer i
    object k
    i = home_of(key, cur_mask)
    while 1 do
        k = cur_keys[i]
        if equal(k, key) then
            return i
        end if
        if equal(k, EMPTY) then
            return 0
        end if
        i = and_bits(i, cur_mask) + 1
    end while
end function

-- 1 when the map has the key, else 0.
global function map_has(integer m, object key)
    if m != current or m = 0 then
        use_map("map_has", m)
    end if
    return slot_of(key) != 0
end function

-- Removes the key and its value; a key the map does not have is ignored. The keys after
-- the freed slot move back into it while their home allows, so that no search stops
-- early at a gap.
global procedure map_remove(integer m, object key)
    integer i, j, home
    object k
    if m != current or m = 0 then
        use_map("map_remove", m)
    end if
    i = slot_of(key)
    if i = 0 then
        return
    end if
    remembered_slot = 0
    j = i
    while 1 do
        j = and_bits(j, cur_mask) + 1
        k = cur_keys[j]
        if equal(k, EMPTY) then
            exit
        end if
        home = home_of(k, cur_mask)
        -- The key at j may fill the gap at i unless its home lies after i, up to j,
        -- going round the table.
        if i < j then
            if home <= i or home > j then
                cur_keys[i] = k
                cur_values[i] = cur_values[j]
                i = j
            end if
        elsif home <= i and home > j then
            cur_keys[i] = k
            cur_values[i] = cur_values[j]
            i = j
        end if
    end while
    cur_keys[i] = EMPTY
    cur_values[i] = 0
    cur_count -= 1
end procedure

-- The number of keys in the map.
global function map_size(integer m)
    if m != current or m = 0 then
        use_map("map_size", m)
    end if
    return cur_count
end function

-- All keys of the map, and all its values, in an order of the map's own choosing that is
-- the same for both as long as the map is not changed in between.
global function map_keys(integer m)
    sequence all
    integer n
    if m != current or m = 0 then
        use_map("map_keys", m)
    end if
    all = repeat(0, cur_count)
    n = 0
    for i = 1 to length(cur_keys) do
        if not equal(cur_keys[i], EMPTY) then
            n += 1
            all[n] = cur_keys[i]
        end if
    end for
    return all
end function

global function map_values(integer m)
    sequence all
    integer n
    if m != current or m = 0 then
        use_map("map_values", m)
    end if
    all = repeat(0, cur_count)
    n = 0
    for i = 1 to length(cur_keys) do
        if not equal(cur_keys[i], EMPTY) then
            n += 1
            all[n] = cur_values[i]
        end if
    end for
    return all
end function

-- A new map holding the same keys and values as m; changing one leaves the other as it is.
global function map_copy(integer m)
    integer c
    use_map("map_copy", m)
    put_back()
    c = map_new()
    keys_of[c] = keys_of[m]
    values_of[c] = values_of[m]
    count_of[c] = count_of[m]
    mask_of[c] = mask_of[m]
    return c
end function
