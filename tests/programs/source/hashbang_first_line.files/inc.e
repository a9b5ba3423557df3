#! also on the first line of an included file
