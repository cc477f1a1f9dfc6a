-- Template of the "Alarm" database: alarm configuration and the log tables.
CREATE TABLE TSystemLog (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID INTEGER,
  HappenTime TEXT,
  LogType INTEGER,
  Content TEXT,
  Comment TEXT
);
CREATE INDEX TSystemLogTime ON TSystemLog (HappenTime);
-- The operation log: what the operator did, with the names as they were at the time.
CREATE TABLE TOperationLog (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID INTEGER,
  GroupID INTEGER,
  GroupChannelID INTEGER,
  HappenTime TEXT,
  LogType INTEGER,
  Content TEXT,
  Comment TEXT,
  UserName TEXT,
  GroupName TEXT,
  ChannelName TEXT,
  DeviceName TEXT
);
CREATE INDEX TOperationLogTime ON TOperationLog (HappenTime);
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
CREATE INDEX TAlarmLogTime ON TAlarmLog (HappenTime);
-- Alarm strategies: named strategies, their linkage rows per kind, and channel assignments.
CREATE TABLE TAlarmConfigStrategy (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT
);
CREATE TABLE TAlarmConfig (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  StrategyID INTEGER,
  TriggerCapture INTEGER,
  TriggerRecord INTEGER,
  TriggerRecordTime INTEGER,
  TriggerPopup INTEGER,
  TriggerPopupTime INTEGER,
  TriggerSound INTEGER,
  SoundFilePath TEXT,
  CapturePicCount INTEGER,
  AlarmType INTEGER
);
CREATE TABLE TChannelAlarmStrategy (
  ChannelID INTEGER,
  StrategyID INTEGER
);
