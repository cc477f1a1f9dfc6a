-- Template of the encrypted "base" database: devices, users, groups, channels, views.
CREATE TABLE TGroup (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  parentID INTEGER DEFAULT 0,
  GroupType INTEGER DEFAULT 0,
  Path TEXT
);
INSERT INTO TGroup (ID, Name, parentID, GroupType, Path) VALUES (1, 'root', 0, 0, '1');
INSERT INTO TGroup (ID, Name, parentID, GroupType, Path) VALUES (2, 'customgroup', 0, 2, '2');
