-- Declares a global, then fails to compile.
global integer w
w = (
