procedure helper()
end procedure
