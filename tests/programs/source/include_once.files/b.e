include a.e
-- b
