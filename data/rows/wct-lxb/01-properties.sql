-- The unit's settings, by Row: the project-information value of that name; rows 8 and 9 take
-- the price and fee-rate file identifiers.
INSERT INTO Propertys ("Row", Name, PValue) VALUES
 (0, 'jszb', ''),
 (1, 'lr', ''),
 (2, 'sj', ''),
 (3, 'sl', ''),
 (4, 'yhys', ''),
 (5, 'gljb', ''),
 (6, 'gldj', ''),
 (7, 'lb', ''),
 (8, '单价文件', ''),
 (9, '费率文件', ''),
 (10, 'djsg', ''),
 (11, 'yjsg', ''),
 (12, 'yjsgf', ''),
 (13, 'nsz', ''),
 (14, 'szn', ''),
 (15, 'ljbf', ''),
 (16, 'hzid', '');
