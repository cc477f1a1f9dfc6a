-- Template of the "Alarm" database: alarm configuration and the log tables.
CREATE TABLE TSystemLog (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID INTEGER,
  HappenTime TEXT,
  LogType INTEGER,
  Content TEXT,
  Comment TEXT
);
-- The alarm linkage of every channel: one row per channel and coarse alarm kind.
CREATE TABLE TChannelAlarmConfig (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  ChannelID INTEGER,
  TriggerCapture INTEGER,
  TriggerRecord INTEGER,
  TriggerPopup INTEGER,
  TriggerSound INTEGER,
  AlarmType INTEGER,
  IntelligentBit INTEGER
);
CREATE INDEX TChannelAlarmConfigPair ON TChannelAlarmConfig (ChannelID, AlarmType);
-- The alarm log: one row per logged alarm (level 5 channel rows, level 2 device rows).
CREATE TABLE TAlarmLog (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID INTEGER,
  GroupID INTEGER,
  GroupDeviceID INTEGER,
  GroupChannelID INTEGER,
  HappenTime TEXT,
  LogType INTEGER,
  Content INTEGER,
  Comment TEXT
);
