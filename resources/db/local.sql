-- Template of the "Local" database: local record schedules, strategies and the day index.
CREATE TABLE TAlarmAndManualSchedule (
  ChannelID INTEGER,
  IsChecked INTEGER DEFAULT 0,
  IsStart INTEGER DEFAULT 0
);
CREATE TABLE TLocalManualRecordFileInfo (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  GroupDevId INTEGER,
  ChannelId INTEGER,
  filePath TEXT,
  StartTime TEXT,
  EndTime TEXT,
  Factory INTEGER
);
CREATE TABLE TLocalRecordStrategy (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  LocalRecordStreamType INTEGER DEFAULT 1,
  RecordType INTEGER DEFAULT 0,
  TemplateType INTEGER DEFAULT 0,
  SundayPlan TEXT,
  MondayPlan TEXT,
  TuesdayPlan TEXT,
  WednesdayPlan TEXT,
  ThursdayPlan TEXT,
  FridayPlan TEXT,
  SaturdayPlan TEXT,
  switchFileTime INTEGER DEFAULT 30
);
CREATE TABLE TLocalRecordSchedule (
  ChannelID INTEGER,
  StrategyID INTEGER,
  IsChecked INTEGER DEFAULT 0,
  IsStart INTEGER DEFAULT 0
);
