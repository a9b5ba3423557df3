-- Traced because the including file was compiled with trace; found through OVINC.
global function scaled(integer x)
	integer y
	y = x * 20
	return y
end function
