-- A global and a local variable of an included file.
global sequence shared
shared = "lib"
integer lib_local
lib_local = 1
