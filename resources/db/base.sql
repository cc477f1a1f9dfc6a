-- Template of the encrypted "base" database: devices, users, groups, channels, rights, views.
-- Keys reach only where no delete order of the program would trip over them.
CREATE TABLE TGroup (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  parentID INTEGER DEFAULT 0,
  GroupType INTEGER DEFAULT 0,
  Path TEXT
);
INSERT INTO TGroup (ID, Name, parentID, GroupType, Path) VALUES (1, 'root', 0, 0, '/1/');
INSERT INTO TGroup (ID, Name, parentID, GroupType, Path) VALUES (2, 'customgroup', 0, 2, '/2/');

CREATE TABLE TDevice (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Address TEXT,
  DeviceID TEXT,
  IDType INTEGER DEFAULT 0,
  Port INTEGER DEFAULT 0,
  User TEXT,
  Password TEXT,
  ChannelNum INTEGER DEFAULT 0,
  Name TEXT,
  IsVirtualDevice BOOLEAN DEFAULT 0,
  FactoryType INTEGER DEFAULT 0,
  encode BOOLEAN DEFAULT 1,
  AgreementType TEXT,
  EquipmentType TEXT,
  LoginType INTEGER DEFAULT 0,
  P2PID TEXT,
  GroupID INTEGER DEFAULT 0,
  SupportFaceOP BOOLEAN DEFAULT 0,
  AnalogNum INTEGER DEFAULT 0,
  WebPort INTEGER DEFAULT 80,
  MediaPort INTEGER DEFAULT 9000,
  EnableHttpCheck BOLB DEFAULT 1,
  DevType INTEGER DEFAULT 0
);

CREATE TABLE TGroupChannel (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  GroupID INTEGER DEFAULT 0,
  DeviceID INTEGER DEFAULT 0,
  NO INTEGER DEFAULT 0,
  StreamType INTEGER DEFAULT 0,
  Reserve2 INTEGER DEFAULT 0,
  HasRecord BOLB DEFAULT 0
);

CREATE TABLE TUser (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT NOT NULL,
  Password TEXT,
  Type INTEGER DEFAULT 1,
  LoginTimes INTEGER DEFAULT 0,
  LastLoginTime TEXT DEFAULT '',
  DeviceOP INTEGER DEFAULT 1,
  GroupOP INTEGER DEFAULT 1,
  LogOP INTEGER DEFAULT 1,
  EmapOP INTEGER DEFAULT 1,
  LocalRecScheOP INTEGER DEFAULT 1,
  AlarmConfig INTEGER DEFAULT 1,
  GetReportOP INTEGER DEFAULT 1,
  AutoLogin INTEGER DEFAULT 0,
  RememberPwd INTEGER DEFAULT 0,
  PwdLength INTEGER DEFAULT 0,
  LastLoginPwd TEXT DEFAULT '',
  VehicleOP INTEGER DEFAULT 1,
  FaceOP INTEGER DEFAULT 1,
  AISearchOP INTEGER DEFAULT 1,
  DataAnalyzeOP INTEGER DEFAULT 1,
  TopologyOP INTEGER DEFAULT 1,
  AttendanceOP INTEGER DEFAULT 1,
  AISceneOP INTEGER DEFAULT 1,
  AIConfigOP INTEGER DEFAULT 1
);

CREATE TABLE TChannelRight (
  UserID INTEGER REFERENCES TUser(ID) ON DELETE CASCADE,
  GroupChannelID INTEGER REFERENCES TGroupChannel(ID) ON DELETE CASCADE,
  LiveView INTEGER DEFAULT 1,
  PTZControl INTEGER DEFAULT 1,
  Capture INTEGER DEFAULT 1,
  Record INTEGER DEFAULT 1,
  Playback INTEGER DEFAULT 1,
  DownloadRecord INTEGER DEFAULT 1,
  RemoteRecord INTEGER DEFAULT 1,
  LocalPlayBack INTEGER DEFAULT 1
);

CREATE TABLE TUserPwdSecurity (
  QuestionID INTEGER,
  Answer TEXT
);

CREATE TABLE TView (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  ScreenIndex INTEGER DEFAULT 0,
  Time INTEGER DEFAULT 0,
  CruisePlanID INTEGER DEFAULT -1
);

CREATE TABLE TViewChannel (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  ChID INTEGER,
  VideoIndex INTEGER,
  ViewChStream INTEGER DEFAULT 0,
  ViewID INTEGER REFERENCES TView(ID) ON DELETE CASCADE
);

CREATE TABLE TCruisePlan (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  bDefault INTEGER DEFAULT 0
);

-- The user's saved-view tree: groups (type 1) holding groups and views (type 0). Path is the
-- chain of IDs from the top ("/1/7/"), kept by the triggers below, so that deleting a group
-- takes every node under it and, through the key, their windows.
CREATE TABLE TTreeGroup (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  ParentID INTEGER DEFAULT 0,
  Path TEXT,
  ScreenIndex INTEGER DEFAULT 0,
  type INTEGER DEFAULT 1
);
INSERT INTO TTreeGroup (ID, Name, ParentID, Path, ScreenIndex, type) VALUES (1, 'root', 0, '/1/', 0, 1);
CREATE TRIGGER TTreeGroupPathOnInsert AFTER INSERT ON TTreeGroup
WHEN NEW.Path IS NULL OR NEW.Path = ''
BEGIN
  UPDATE TTreeGroup SET Path = COALESCE((SELECT Path FROM TTreeGroup WHERE ID = NEW.ParentID), '/') || NEW.ID || '/'
  WHERE ID = NEW.ID;
END;
CREATE TRIGGER TTreeGroupPathOnUpdate AFTER UPDATE ON TTreeGroup
WHEN NEW.Path IS NULL OR NEW.Path = ''
BEGIN
  UPDATE TTreeGroup SET Path = COALESCE((SELECT Path FROM TTreeGroup WHERE ID = NEW.ParentID), '/') || NEW.ID || '/'
  WHERE ID = NEW.ID;
END;
CREATE TRIGGER TTreeGroupDeleteBelow AFTER DELETE ON TTreeGroup
WHEN OLD.Path IS NOT NULL AND OLD.Path <> ''
BEGIN
  DELETE FROM TTreeGroup WHERE substr(Path, 1, length(OLD.Path)) = OLD.Path;
END;

CREATE TABLE TTreeChannel (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  GroupID INTEGER REFERENCES TTreeGroup(ID) ON DELETE CASCADE,
  ChID INTEGER,
  VideoIndex INTEGER,
  ChStream INTEGER DEFAULT 0
);

-- Channels of deleted devices, kept for the log and local playback pages. The device deletion
-- writes them in its own transaction, before the channel rows go.
CREATE TABLE TDelGroupChannel (
  GroupChID INTEGER,
  Name TEXT,
  GroupID INTEGER,
  DeviceID INTEGER,
  NO INTEGER,
  StreamType INTEGER DEFAULT 0,
  Reserve2 INTEGER DEFAULT 0,
  GroupName TEXT,
  DeviceName TEXT
);

-- The login dialog's direct-login device history and the remembered account names.
CREATE TABLE TDevForCMSLogin (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  IP TEXT,
  Port INTEGER,
  User TEXT,
  Password TEXT,
  RemeberPwd INTEGER DEFAULT 0,
  LastLogin INTEGER DEFAULT 0,
  newP2PID TEXT,
  realport INTEGER
);

CREATE TABLE TUserForCMSLogin (
  Name TEXT
);

-- The e-maps: map pictures with their last view, and the hot spots (Type 0, a channel) and hot
-- regions (Type 1, another map) placed on them.
CREATE TABLE TEmap (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  Path TEXT,
  ZoomRate DOUBLE DEFAULT 0,
  CoordinateX DOUBLE DEFAULT 0,
  CoordinateY DOUBLE DEFAULT 0,
  Width DOUBLE DEFAULT 0,
  Height DOUBLE DEFAULT 0
);

CREATE TABLE TEmapObject (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CoordinateX DOUBLE DEFAULT 0,
  CoordinateY DOUBLE DEFAULT 0,
  Type INTEGER DEFAULT 0,
  EmapID INTEGER DEFAULT 0,
  ChannelID INTEGER,
  LinkMapID INTEGER,
  Name TEXT,
  ColorName TEXT,
  picType INTEGER,
  Reserve4 TEXT
);

-- Attendance: the basic rules (one row), holidays, overtime levels, the main attendance types
-- and their sub types, the scenes of the attendance screen, manual corrections and the local
-- copy of the attendance devices' persons.
CREATE TABLE TAttendanceBasicRules (
  Weekend_settings INTEGER DEFAULT 0,
  Late INTEGER DEFAULT 0,
  Leave_early INTEGER DEFAULT 0,
  No_sign_in INTEGER DEFAULT 0,
  Not_signed_out INTEGER DEFAULT 0,
  On_duty_time TEXT,
  Off_duty_time TEXT,
  Out_effective_time TEXT,
  In_effective_time TEXT
);

CREATE TABLE TAttendanceHolidaySetting (
  Holiday TEXT,
  Days INTEGER DEFAULT 1,
  Holiday_type INTEGER DEFAULT 1,
  Date TEXT,
  Grade INTEGER DEFAULT 0,
  Annual_cycle INTEGER DEFAULT 0
);

CREATE TABLE TAttendanceOvertimeSetting (
  Overtime_level INTEGER,
  Level_state INTEGER DEFAULT 0,
  Mon TEXT DEFAULT '0-0',
  Tue TEXT DEFAULT '0-0',
  Wed TEXT DEFAULT '0-0',
  Thu TEXT DEFAULT '0-0',
  Fri TEXT DEFAULT '0-0',
  Sat TEXT DEFAULT '0-0',
  Sun TEXT DEFAULT '0-0',
  Hour_ratio DOUBLE DEFAULT 1,
  Weekend_overtime INTEGER DEFAULT 0
);

CREATE TABLE TAttendanceLeaveSetting (
  Leave_Type TEXT
);

CREATE TABLE TAttendanceType (
  L_Type TEXT,
  Type TEXT
);

CREATE TABLE TAttendanceScene (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  DeviceID INTEGER,
  ThemeName TEXT,
  GroupIDList TEXT,
  ChannelIDList TEXT
);

CREATE TABLE TAttendanceFillCheck (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  personID INTEGER,
  StartTime TEXT,
  EndTime TEXT,
  MainType TEXT,
  SubType TEXT,
  Remark TEXT
);

CREATE TABLE TPersonnelManagement (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  FACENAME TEXT,
  GRPID INTEGER,
  SEX INTEGER,
  AGE INTEGER,
  IDCODE TEXT,
  PHONE TEXT,
  FEATURE TEXT,
  FTVERION INTEGER,
  DeviceID INTEGER,
  FACEID INTEGER
);
