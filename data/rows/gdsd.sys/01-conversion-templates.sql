-- Conversion template of the library for turning bill pricing into quota pricing.
INSERT INTO filegl (dek, jjlb, file) VALUES ('公路工程预算定额2007', 3, '公路工程概预算2016营改增');
