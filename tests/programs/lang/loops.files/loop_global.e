-- A global that a top-level loop variable of the includer shadows.
global integer x
x = 42
