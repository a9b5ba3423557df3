-- one
-- two
? ''
