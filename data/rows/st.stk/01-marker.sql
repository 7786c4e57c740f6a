-- The row-number marker of the fee grids' first column.
INSERT INTO id (mc) VALUES ('#');
