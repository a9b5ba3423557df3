" Vim syntax file for Orvane programs (.ovw, .e), as run by ovw.
if exists("b:current_syntax")
  finish
endif

" Keywords of the language.
syn keyword orvaneKeyword if end then procedure else for return do elsif while type
syn keyword orvaneKeyword constant to and or exit function global by not include with
syn keyword orvaneKeyword without xor

" The builtin types.
syn keyword orvaneType integer sequence object atom

" Builtin procedures and functions.
syn keyword orvaneBuiltin length puts position append prepend print printf clear_screen
syn keyword orvaneBuiltin floor getc gets get_key rand repeat compare find match time
syn keyword orvaneBuiltin command_line open close trace getenv sqrt sin cos tan log system
syn keyword orvaneBuiltin date remainder power machine_func machine_proc abort peek poke
syn keyword orvaneBuiltin call sprintf arctan and_bits or_bits xor_bits not_bits pixel
syn keyword orvaneBuiltin get_pixel mem_copy mem_set c_proc c_func routine_id call_proc
syn keyword orvaneBuiltin call_func poke4 peek4s peek4u profile equal system_exec platform

" Comments run from -- to the end of the line; #! is allowed on the first line.
syn match orvaneComment "--.*$" contains=orvaneTodo,@Spell
syn keyword orvaneTodo contained TODO FIXME XXX
syn match orvaneShebang "\%1l^#!.*$"

" Strings and character constants, with the escapes \n \t \r \\ \" \'.
syn match orvaneEscape contained "\\[ntr\\\"']"
syn match orvaneEscapeError contained "\\[^ntr\\\"']"
syn region orvaneString start=+"+ skip=+\\\\\|\\"+ end=+"+ end=+$+ contains=orvaneEscape,orvaneEscapeError
syn match orvaneCharacter "'\([^\\']\|\\[ntr\\\"']\)'" contains=orvaneEscape

" Numbers: decimal with an optional fraction and exponent, and hexadecimal in capitals.
syn match orvaneNumber "\<\d\+\(\.\d\+\)\=\([eE][-+]\=\d\+\)\=\>"
syn match orvaneNumber "\.\d\+\([eE][-+]\=\d\+\)\=\>"
syn match orvaneHex "#[0-9A-F]\+"

" Namespace qualifiers: ns:name.
syn match orvaneNamespace "\<\a\w*\s*:\ze\s*\a"

hi def link orvaneKeyword Statement
hi def link orvaneType Type
hi def link orvaneBuiltin Function
hi def link orvaneComment Comment
hi def link orvaneTodo Todo
hi def link orvaneShebang PreProc
hi def link orvaneString String
hi def link orvaneCharacter Character
hi def link orvaneEscape SpecialChar
hi def link orvaneEscapeError Error
hi def link orvaneNumber Number
hi def link orvaneHex Number
hi def link orvaneNamespace Identifier

let b:current_syntax = "orvane"
