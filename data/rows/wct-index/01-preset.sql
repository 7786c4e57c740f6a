-- The project row and the price file's entry that the export edits.
INSERT INTO Project (Name, UserName, LastDate, LastTime) VALUES ('', '', NULL, 0);
INSERT INTO FileName (FType, Name, UserName) VALUES (8, '', '输入登录名');
