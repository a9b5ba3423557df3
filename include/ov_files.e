-- ov_files.e: files and directories: whole files as texts or lines, existence and size,
-- directory listings with named fields, walking a directory tree, the current directory,
-- and joining and splitting paths.
include ov_text.e
include ov_sequences.e

-- The whole content of a file as a sequence of bytes, or -1 when it cannot be read.
global function read_file(sequence name)
    integer file
    sequence text
    object line
    file = open(name, "rb")
    if file = -1 then
        return -1
    end if
    text = {}
    while 1 do
        line = gets(file)
        if atom(line) then
            exit
        end if
        text &= line
    end while
    close(file)
    return text
end function

function put_file(sequence name, sequence mode, sequence text)
    integer file
    file = open(name, mode)
    if file = -1 then
        return 0
    end if
    puts(file, text)
    close(file)
    return 1
end function

-- Makes the file hold exactly the text (creating it, or replacing what it held), or adds
-- the text at its end. 1 when done, 0 when the file cannot be opened for writing.
global function write_file(sequence name, sequence text)
    return put_file(name, "wb", text)
end function

global function append_file(sequence name, sequence text)
    return put_file(name, "ab", text)
end function

-- The lines of a text file without their line ends (a carriage return before a line feed
-- is dropped too), or -1 when it cannot be read.
global function read_lines(sequence name)
    object text
    text = read_file(name)
    if atom(text) then
        return -1
    end if
    return split_lines(text)
end function

-- Writes the lines to the file, each followed by a line feed. 1 when done, else 0.
global function write_lines(sequence name, sequence lines)
    sequence text
    text = {}
    for i = 1 to length(lines) do
        text &= lines[i]
        text &= '\n'
    end for
    return put_file(name, "wb", text)
end function

-- The fields of a directory entry, as list_directory and walk_tree give them: its name,
-- its attribute letters ("d" a directory, "r" read-only, "h" hidden), its size in bytes,
-- and the date and time of its last change.
global constant ENTRY_NAME = 1, ENTRY_ATTRIBUTES = 2, ENTRY_SIZE = 3, ENTRY_YEAR = 4,
                ENTRY_MONTH = 5, ENTRY_DAY = 6, ENTRY_HOUR = 7, ENTRY_MINUTE = 8,
                ENTRY_SECOND = 9

-- 1 when the entry is a directory, else 0.
global function entry_is_directory(sequence entry)
    return find('d', entry[ENTRY_ATTRIBUTES]) != 0
end function

function by_name(sequence a, sequence b)
    return compare(a[ENTRY_NAME], b[ENTRY_NAME])
end function
constant BY_NAME = routine_id("by_name")

-- The entries of a directory, sorted by name, without "." and "..", or -1 when there is no
-- such directory. Given a file's name, the one entry of that file; given a name with * or
-- ?, the entries that match it.
global function list_directory(sequence name)
    object listing
    sequence entries
    listing = machine_func(22, name)
    if atom(listing) then
        return -1
    end if
    entries = {}
    for i = 1 to length(listing) do
        if not find(listing[i][ENTRY_NAME], {".", ".."}) then
            entries = append(entries, listing[i])
        end if
    end for
    return sort_by(entries, BY_NAME)
end function

-- 1 when a file or directory of that name exists, else 0; 1 when it is a directory.
global function path_exists(sequence name)
    return sequence(machine_func(22, name))
end function

global function is_directory(sequence name)
    object listing
    listing = machine_func(22, name)
    if atom(listing) then
        return 0
    end if
    for i = 1 to length(listing) do
        if equal(listing[i][ENTRY_NAME], ".") then
            return 1
        end if
    end for
    return 0
end function

-- The size of a file in bytes, or -1 when there is no such file (or it is a directory).
global function file_size(sequence name)
    object listing
    listing = machine_func(22, name)
    if atom(listing) then
        return -1
    elsif length(listing) != 1 then
        return -1
    elsif entry_is_directory(listing[1]) then
        return -1
    end if
    return listing[1][ENTRY_SIZE]
end function

-- The path of name inside directory: "logs" and "today.txt" give "logs/today.txt". An
-- empty directory gives the name as it is, and so does a name that is a full path.
global function join_path(sequence directory, sequence name)
    if length(directory) = 0 then
        return name
    elsif length(name) then
        if equal(name[1], '/') then
            return name
        end if
    end if
    if equal(directory[length(directory)], '/') then
        return directory & name
    end if
    return directory & '/' & name
end function

-- A path cut at its last separator: {directory, name}. "logs/today.txt" gives
-- {"logs", "today.txt"}, "today.txt" gives {"", "today.txt"} and "/etc" gives {"/", "etc"}.
global function split_path(sequence path)
    for i = length(path) to 1 by -1 do
        if equal(path[i], '/') then
            if i = 1 then
                return {"/", path[2..length(path)]}
            end if
            return {path[1..i - 1], path[i + 1..length(path)]}
        end if
    end for
    return {"", path}
end function

-- The extension of a path's name, after its last dot and without it ("txt" for
-- "notes.txt"), or "" when the name has none. A name's leading dot starts no extension.
global function path_extension(sequence path)
    sequence name
    name = split_path(path)
    name = name[2]
    for i = length(name) to 2 by -1 do
        if equal(name[i], '.') then
            return name[i + 1..length(name)]
        end if
    end for
    return ""
end function

-- Walks the directory tree below root, depth first and in name order: for each entry the
-- function whose routine id is given is called with the entry's directory path and the
-- entry, and a directory's own entry comes before what it holds. The function returns 0
-- to go on; any other value stops the walk and becomes walk_tree's result. The result is
-- 0 when the whole tree was walked, -1 when root cannot be listed.
global function walk_tree(sequence root, integer routine)
    object entries, verdict
    sequence entry
    if routine < 0 then
        raise_error(sprintf("walk_tree: the routine id %d names no routine", routine))
    end if
    entries = list_directory(root)
    if atom(entries) then
        return -1
    end if
    for i = 1 to length(entries) do
        entry = entries[i]
        verdict = call_func(routine, {root, entry})
        if not equal(verdict, 0) then
            return verdict
        end if
        if entry_is_directory(entry) then
            verdict = walk_tree(join_path(root, entry[ENTRY_NAME]), routine)
            if not equal(verdict, 0) and not equal(verdict, -1) then
                return verdict
            end if
        end if
    end for
    return 0
end function

-- The current directory, and changing it (1 when changed, 0 when it could not be).
global function current_directory()
    return machine_func(23, 0)
end function

global function change_directory(sequence name)
    return machine_func(63, name)
end function
