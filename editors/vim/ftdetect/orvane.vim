" Orvane programs (.ovw) and include files (.e) use the orvane syntax.
autocmd BufRead,BufNewFile *.ovw,*.e setfiletype orvane
" Scripts without an extension that start with #!/usr/bin/env ovw.
autocmd BufRead,BufNewFile * if getline(1) =~# '^#!.*\<ovw\>' | setfiletype orvane | endif
