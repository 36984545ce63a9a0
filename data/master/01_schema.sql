-- Every table a new project starts with, in its final form. Tables that the
-- open of a project can also create or extend are written exactly as their
-- creators and upgraders leave them (same statements, same column order,
-- same first rows), so that opening a new project finds nothing to do.
-- Access types: the database layer translates them.

-- ---------------------------------------------------------------- stations

CREATE TABLE [WxStation] ([StationID] CHAR(6),[Name] CHAR(20),[NFDRSFM] CHAR(1),
  [Use88] INTEGER,[LatDegrees] DOUBLE,[LonDegrees] DOUBLE,[Elevation] INTEGER,
  [ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,[GreenJulian] DATETIME,
  [FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,[StartGreenShrub] INTEGER,
  [StartKBDI] INTEGER,[Deciduous] INTEGER,[AvgPrecip] REAL,[Start1000] REAL,
  [FM1Eq10] INTEGER,[Aspect] CHAR(1),[PsnOnSlope] CHAR(1),[StnType] INTEGER,[Site] INTEGER,
  [State] CHAR(2),[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(20),[TolvaRegion] INTEGER,
  [WRCC_ID] CHAR(4),[DormantJulian] DATETIME,[UseDormant] INTEGER,[UseStick] INTEGER,
  [RegSchedObs] INTEGER,[NESDIS_ID] CHAR(8),[SCM_V] INTEGER,[SCM_W] INTEGER,
  [SCM_X] INTEGER,[SCM_Y] INTEGER,[SCM_Z] INTEGER,[MX_Humid_V] YESNO NOT NULL,
  [MX_Humid_W] YESNO NOT NULL,[MX_Humid_X] YESNO NOT NULL,[MX_Humid_Y] YESNO NOT NULL,
  [MX_Humid_Z] YESNO NOT NULL,[TimeZoneOffset] INTEGER,[KBDIThreshold] INTEGER,
  [MXD_Override] INTEGER,CONSTRAINT [PrimaryKey] PRIMARY KEY ([StationID]));

CREATE TABLE [vtlSIGS] ([SIG] CHAR(20),[DESCRIPTION] CHAR(50),[WEIGHTED] YESNO NOT NULL,
  CONSTRAINT [PrimaryKey] PRIMARY KEY ([SIG]));

CREATE TABLE [vtlSIGCatalog] ([SIG] CHAR(20),[StationID] CHAR(6),[NFDRSFMPriority] REAL,
  [WeightFactor] DOUBLE);

-- ----------------------------------------------------------------- weather

CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME,[ObsType] CHAR(1),
  [UserWX] INTEGER,[SOW] INTEGER,[Temp] INTEGER,[RH] INTEGER,[WDir] INTEGER,[WS] INTEGER,
  [OMC10] REAL,[OMCWood] REAL,[OMCWoodDate] DATETIME,[TmpMax] INTEGER,[TmpMin] INTEGER,
  [RHMax] INTEGER,[RHMin] INTEGER,[PPTDUR] INTEGER,[PPTAMT] REAL,[Season] INTEGER,
  [GreenHerb] INTEGER,[GreenShrub] INTEGER,[MC1] REAL,[MC10] REAL,[MC100] REAL,
  [MC1000] REAL,[X1000] REAL,[MCHerb] REAL,[MCWood] REAL,[GREN] INTEGER,[HStage] INTEGER,
  [ROS] REAL,[ERC] REAL,[BI] INTEGER,[FIL] INTEGER,[CORCT2] INTEGER,
  [SolarRadiation] INTEGER,[WetFlag] INTEGER,[GustDir] INTEGER,[GustSpd] INTEGER,
  [HourlyPrecip] REAL,[SR_SOW] INTEGER,[SR_WetFlag] INTEGER,[SnowFlag] INTEGER,
  [Hour] INTEGER,[DailyObs] SHORT,[FM_1] REAL,[FM_10] REAL,[FM_100] REAL,[FM_1000] REAL,
  [FuelTemperature] REAL);
-- The key and indexes as the weather table upgrade makes them.
CREATE INDEX [DailyObs] ON WxObs([DailyObs] ASC);
ALTER TABLE WxObs ADD CONSTRAINT PK_Obs PRIMARY KEY (StationID, ObsDate);
CREATE INDEX iStationID ON WXObs (StationID);
CREATE INDEX iObsDate ON WXObs (ObsDate);
CREATE INDEX iStationIDObsDate ON WXObs (StationID, ObsDate);
CREATE INDEX iStationIDDailyObsObsDate ON WXObs (StationID, DailyObs, ObsDate);

-- ------------------------------------------------------------------- fires

CREATE TABLE [FireAgency] ([AgencyID] INTEGER,[Name] CHAR(30),[Permanent] YESNO NOT NULL);
CREATE TABLE [FireRegions] ([RegionID] INTEGER,[AgencyID] INTEGER,[Name] CHAR(30));
CREATE TABLE [FireUnits] ([UnitID] INTEGER,[RegionID] INTEGER,[Name] CHAR(30));
CREATE TABLE [FireSubunits] ([SubunitID] INTEGER,[UnitID] INTEGER,[Name] CHAR(30));

-- The older fire table, in its last layout, with the indexes an upgrade
-- makes.
CREATE TABLE [Fire] ([FireID] INTEGER,[Year] CHAR(4),[AgencyID] INTEGER,[RegionID] INTEGER,
  [UnitID] INTEGER,[SubunitID] INTEGER,[FireNumber] CHAR(12),[State] CHAR(2),
  [County] INTEGER,[TotalAcres] DOUBLE,[SizeClass] CHAR(1),[FireName] CHAR(50),
  [StatisticalCause] INTEGER,[SpecificCause] INTEGER,[GeneralCause] INTEGER,
  [ClassPeople] INTEGER,[CauseNarr] CHAR(50),[Township] CHAR(4),[Range] CHAR(4),
  [Section] INTEGER,[SubSection] CHAR(4),[LatDD] INTEGER,[LatMM] INTEGER,[LatSS] INTEGER,
  [LonDD] INTEGER,[LonMM] INTEGER,[LonSS] INTEGER,[Other] CHAR(50),[WildNum] INTEGER,
  [Notes] MEMO,[Ignition] DATETIME,[Discovery] DATETIME,[FirstAttack] DATETIME,
  [Reinforcement] DATETIME,[DeclareWildlandFire] DATETIME,[Contain] DATETIME,
  [StrategyMet] DATETIME,[FireOut] DATETIME,[Slope] CHAR(1),[Elevation] CHAR(1),
  [Aspect] CHAR(1),[FuelModel] CHAR(1),[FireType] CHAR(1),
  CONSTRAINT [PrimaryKey] PRIMARY KEY ([FireID]));
CREATE INDEX iyear ON Fire (Year);
CREATE INDEX iFireNumber ON Fire (FireNumber);
CREATE INDEX iStatisticalCause ON Fire (StatisticalCause);

CREATE TABLE [Fires] ([FireNumber] CHAR(50),[Discovery] DATETIME,[Contain] DATETIME,[StrategyMet] DATETIME,[FireName] CHAR(50),[TotalAcres] DOUBLE,[Latitude] DOUBLE,[Longitude] DOUBLE,[FORID] CHAR(40),[IRWINID] CHAR(40),[StatisticalCause] INTEGER,[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER);

CREATE TABLE [vtlFireAssociations] ([SIG/Station] CHAR(20),[AgencyID] INTEGER,
  [RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER);

CREATE TABLE [vtlFireOptions] ([SIG/Station] CHAR(30),[Lightning] YESNO NOT NULL,
  [Human] YESNO NOT NULL,[All] YESNO NOT NULL,[Cumulative] YESNO NOT NULL,
  [Probability] YESNO NOT NULL,[Both] YESNO NOT NULL,[LFAcres] INTEGER,[MFDFires] INTEGER,
  [CauseFlag] INTEGER,[VarID] INTEGER,[Conditional] YESNO NOT NULL);

CREATE TABLE [vtlFireRisk] ([StartYear] INTEGER,[StartMonth] INTEGER,[StartDay] INTEGER,[StartHour] INTEGER,[StartMin] INTEGER,[EndYear] INTEGER,[EndMonth] INTEGER,[EndDay] INTEGER,[EndHour] INTEGER,[EndMin] INTEGER,[WindType] INTEGER);

-- ------------------------------------------------------- reference tables

CREATE TABLE [refDOIUnits] ([WFMIcode] CHAR(6),[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER);
CREATE TABLE [refDOICause] ([GeneralCause] INTEGER,[SpecificCause] INTEGER,[GeneralDescription] CHAR(15),[SpecificDescription] CHAR(35),[Abbr] CHAR(4));

CREATE TABLE [refState] ([State] CHAR(2),[StateName] CHAR(30),[StateCode] INTEGER,
  [AFFState] INTEGER,[MinElev] INTEGER,[MaxElev] INTEGER,[LatDDN] INTEGER,[LatMMN] INTEGER,
  [LatSSN] INTEGER,[LatDDS] INTEGER,[LatMMS] INTEGER,[LatSSS] INTEGER,[LonDDE] INTEGER,
  [LonMME] INTEGER,[LonSSE] INTEGER,[LonDDW] INTEGER,[LonMMW] INTEGER,[LonSSW] INTEGER,
  [PLSS] CHAR(1));
CREATE TABLE [refCounty] ([State] CHAR(2),[CountyID] INTEGER,[CountyName] CHAR(30),
  [StateCode] INTEGER);
CREATE TABLE [refWxObsAgy] ([WxAgy] INTEGER,[AgencyDescr] CHAR(40));
CREATE TABLE [refWxStnType] ([StnType] INTEGER,[TypeDescr] CHAR(40));
CREATE TABLE [refFStatisticalCause] ([StatisticalCause] INTEGER,[Abbr] CHAR(4),
  [Descr] CHAR(20),[Description] CHAR(80));

-- ---------------------------------------------- working set and variables

CREATE TABLE [vtlDescription] ([Description] TEXT(100),[SIG/Station] CHAR(30),
  [StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),[EndMonth] CHAR(12),
  [StartDay] INTEGER,[EndDay] INTEGER,[PeriodLength] CHAR(20),[Use78] YESNO NOT NULL,
  [Use88] YESNO NOT NULL,[UseCanadian] YESNO NOT NULL);
INSERT INTO [vtlDescription] ([Description],[SIG/Station],[StartYear],[EndYear],[StartMonth],
  [EndMonth],[StartDay],[EndDay],[PeriodLength],[Use78],[Use88],[UseCanadian])
  VALUES ('Working Set','',2000,2020,'January','December',1,31,'1',1,0,0);

CREATE TABLE [vtlClimateOptions] ([Variable Name] CHAR(30),[ShortName] CHAR(20),
  [VarID] BYTE,[BinSize] REAL,[OptionType] INTEGER,[Stats Table] YESNO NOT NULL,
  [Stats Graph] YESNO NOT NULL,[Daily Freqs] YESNO NOT NULL,[Period Mins] YESNO NOT NULL,
  [Period Maxs] YESNO NOT NULL,[Data Count] YESNO NOT NULL,[CriticalPercentile] INTEGER,
  [CriticalPercentile2] INTEGER,[Daily List] INTEGER,[FilterValue] DOUBLE);
CREATE TABLE [vtlSeasonBins] ([VarID] BYTE,[Bin1Max] DOUBLE,[Bin2Max] DOUBLE,
  [Bin3Max] DOUBLE,[Bin4Max] DOUBLE,[Bin5Max] DOUBLE,[Bin6Max] DOUBLE,[Bin1Min] DOUBLE,
  [Bin2Min] DOUBLE,[Bin3Min] DOUBLE,[Bin4Min] DOUBLE,[Bin5Min] DOUBLE,[Bin6Min] DOUBLE);

CREATE TABLE [vtlUserVars] ([VarID] INTEGER,[UserVarID] INTEGER,[Variable Name] CHAR(30),[Abbrev] CHAR(5),[Decimals] INTEGER);

CREATE TABLE [vtlInit] ([SIG_Station] CHAR(20),[Year] INTEGER,[GreenJulian] DATETIME,[StartKBDI] INTEGER,[Start1000] REAL,[FFMC] REAL,[DMC] REAL,[DC] REAL,[Enabled] YESNO NOT NULL,[StartUpDay] DATETIME );

-- ------------------------------------------------------- program options

-- Ten columns from the creation, 27 from the upgrade; the one row as the
-- creation writes it with the program's start-up values.
CREATE TABLE [vtlOpts] ([CP1] INTEGER,[CP1Color] INTEGER,[CP2] INTEGER,[CP2Color] INTEGER,
  [RunSaveOn] INTEGER,[PctWxVarID] INTEGER,[MaxMissWx] INTEGER,[LastGfxFmt] INTEGER,
  [EventHours] INTEGER,[EventDays] INTEGER,[OverlayYear1] INTEGER,[OverlayYear2] INTEGER,
  [OverlayYear3] INTEGER,[OverlayColor1] INTEGER,[OverlayColor2] INTEGER,
  [OverlayColor3] INTEGER,[OverlayWidth1] INTEGER,[OverlayWidth2] INTEGER,
  [OverlayWidth3] INTEGER,[OverlayStyle1] INTEGER,[OverlayStyle2] INTEGER,
  [OverlayStyle3] INTEGER,[MergeColor1] INTEGER,[MergeColor2] INTEGER,[MergeColor3] INTEGER,
  [MergeColor4] INTEGER,[MergeStyle1] INTEGER,[MergeStyle2] INTEGER,[MergeStyle3] INTEGER,
  [MergeStyle4] INTEGER,[MergeWidth1] INTEGER,[MergeWidth2] INTEGER,[MergeWidth3] INTEGER,
  [MergeWidth4] INTEGER,[EnableFuture] INTEGER,[VarSortOrder] INTEGER,[DL_Export] INTEGER);
INSERT INTO [vtlOpts] ([CP1],[CP1Color],[CP2],[CP2Color],[RunSaveOn],[PctWxVarID],
  [MaxMissWx],[LastGfxFmt],[EventHours],[EventDays]) VALUES (1,0,1,0,0,12,5,0,1,1);

CREATE TABLE [vtlGraphOptions] ([Horizontal Lines] YESNO NOT NULL,
  [Vertical Lines] YESNO NOT NULL,[Range Tics] YESNO NOT NULL,[CP Tics] YESNO NOT NULL,
  [Line Width] INTEGER,[Horizontal Line Style] CHAR(20),[Vertical Line Style] CHAR(20),
  [LineColor] INTEGER,[InitBargraph] YESNO NOT NULL,[Mins] YESNO NOT NULL,
  [MinsColor] INTEGER,[MinsWidth] INTEGER,[Maxs] YESNO NOT NULL,[MaxsColor] INTEGER,
  [MaxsWidth] INTEGER,[CP1] YESNO NOT NULL,[CP1Color] INTEGER,[CP1Width] INTEGER,
  [CP2] YESNO NOT NULL,[CP2Color] INTEGER,[CP2Width] INTEGER,[Cause] INTEGER,
  [FD] YESNO NOT NULL,[LFD] YESNO NOT NULL,[MFD] YESNO NOT NULL,[LFDAcres] INTEGER,
  [MFDFires] INTEGER,[AutoSave] YESNO NOT NULL,[AutoSaveWidth] INTEGER,
  [AutoSaveHeight] INTEGER,[AutoSaveFileType] INTEGER,[AutoSaveLocation] CHAR(255));
-- Colours are RGB values: 255 red, 16711680 blue, 32768 green, 8421376 teal.
INSERT INTO [vtlGraphOptions] VALUES (1,0,1,1,1,'Dot','Dot',0,0,1,16711680,1,1,255,1,1,
  32768,1,1,8421376,1,0,1,1,1,100,3,0,640,480,0,'.');

-- --------------------------------------------------------- pocket cards

CREATE TABLE [vtlPocketCard] ([FireDangerArea] CHAR(30),[AreaBitmap] CHAR(255),
  [Index] CHAR(50),[FuelModelName] CHAR(30),[Year1] INTEGER,[Year2] INTEGER,
  [Fire1] CHAR(25),[Fire2] CHAR(25),[Fire3] CHAR(25),[Fire1Value] DOUBLE,
  [Fire2Value] DOUBLE,[Fire3Value] DOUBLE,[Fire1Date] DATETIME,[Fire2Date] DATETIME,
  [Fire3Date] DATETIME,[Line1] CHAR(25),[Line2] CHAR(25),[Line3] CHAR(25),
  [WindSpeed] INTEGER,[RH] INTEGER,[Temp] INTEGER,[LiveFM] INTEGER,[PastExperience] MEMO,
  [SIG/Station] CHAR(20),[pcRyVal] INTEGER,[pcGyVal] INTEGER,[pcYVal] INTEGER,
  [ExtraVar] CHAR(30),[CP] INTEGER,[NWCGStd] YESNO NOT NULL,[RespAgency] CHAR(35));

CREATE TABLE [vtlRunPocketCard] ([runID] INTEGER,[varID] INTEGER,[FireDangerArea] CHAR(30),[AreaBitmap] CHAR(255),[Index] CHAR(50),[FuelModelName] CHAR(30),[Year1] INTEGER,[Year2] INTEGER,[Fire1] CHAR(25),[Fire2] CHAR(25),[Fire3] CHAR(25),[Fire1Value] INTEGER,[Fire2Value] INTEGER,[Fire3Value] INTEGER,[Fire1Date] DATETIME,[Fire2Date] DATETIME,[Fire3Date] DATETIME,[Line1] CHAR(25),[Line2] CHAR(25),[Line3] CHAR(25),[WindSpeed] INTEGER,[RH] INTEGER,[Temp] INTEGER,[LiveFM] INTEGER,[PastExperience] MEMO,[SIG/Station] CHAR(20),[pcRyVal] INTEGER,[pcGyVal] INTEGER,[pcYVal] INTEGER,[ExtraVar] CHAR(30),[CP] INTEGER,[RespAgency] CHAR(35),[NWCGStd] YESNO NOT NULL);

-- ---------------------------------------------------------- analyses

CREATE TABLE [vtlSowOptions] ([SIG_Station] CHAR(20),[SOW_Usage] INTEGER,[WetFlag_Usage] INTEGER);
CREATE TABLE [vtlSowThresholds] ([SIG_Station] CHAR(20),[PCNT_Clear] INTEGER,[PCNT_Scattered] INTEGER,[PCNT_Broken] INTEGER,[1HR_Drizzle] DOUBLE,[1HR_Rain] DOUBLE,[1HR_Showers] DOUBLE,[3HR_DUR_WetFlag] INTEGER,[3HR_AMT_WetFlag] DOUBLE,[24HR_DUR_WetFlag] INTEGER,[24HR_AMT_WetFlag] DOUBLE);
INSERT INTO [vtlSowThresholds] VALUES ('######',85,75,50,0.05,0.1,0.25,3,0.5,12,1.0);

CREATE TABLE [vtlTerm] ([TermID] INTEGER,[Name] CHAR(40),[SIG_Station] CHAR(20),[StartDate] DATETIME,[Comment] MEMO,[Coeff1] DOUBLE,[Coeff2] DOUBLE,[Coeff3] DOUBLE);
CREATE TABLE [vtlTermDates] ([TermID] INTEGER,[Year] INTEGER,[Date] DATETIME,[Comment] CHAR(150));
CREATE TABLE [vtlTermPercentiles] ([TermID] INTEGER,[Percentile] DOUBLE);
INSERT INTO [vtlTermPercentiles] VALUES (-1,0.25);
INSERT INTO [vtlTermPercentiles] VALUES (-1,0.5);
INSERT INTO [vtlTermPercentiles] VALUES (-1,0.75);
INSERT INTO [vtlTermPercentiles] VALUES (-1,0.9);
INSERT INTO [vtlTermPercentiles] VALUES (-1,0.99);

CREATE TABLE [vtlFxOpts] ([AddType] INTEGER,[TempPct] DOUBLE,[RHPct] DOUBLE,[WindPct] DOUBLE,[LineColor] INTEGER,[LineWidth] INTEGER,[LineStyle] INTEGER);
INSERT INTO [vtlFxOpts] VALUES (0,90.0,10.0,90.0,0,1,1);
CREATE TABLE [vtlFxVars] ([VarID] INTEGER);

-- The live fuel index table in its first form, then the columns its upgrade
-- adds; the one row is the default row the upgrade leaves.
CREATE TABLE [vtlLFI] ([LFIdaysAvg] INTEGER,[TminMin] DOUBLE,[TminMax] DOUBLE,
  [VPDMin] DOUBLE,[VPDMax] DOUBLE,[DaylenMin] DOUBLE,[DaylenMax] DOUBLE,
  [UseVPDAvg] YESNO NOT NULL,[HerbDaysAvg] INTEGER,[HerbMaxGSI] DOUBLE,
  [HerbGreenup] DOUBLE,[HerbMax] DOUBLE,[HerbMin] DOUBLE,[HerbTMinMax] DOUBLE,
  [HerbTMinMin] DOUBLE,[HerbVPDMax] DOUBLE,[HerbVPDMin] DOUBLE,[HerbDaylenMax] DOUBLE,
  [HerbDaylenMin] DOUBLE,[HerbUseVPDAvg] YESNO,[WoodyDaysAvg] INTEGER,[WoodyMaxGSI] DOUBLE,
  [WoodyGreenup] DOUBLE,[WoodyMax] DOUBLE,[WoodyMin] DOUBLE,[WoodyTMinMax] DOUBLE,
  [WoodyTMinMin] DOUBLE,[WoodyVPDMax] DOUBLE,[WoodyVPDMin] DOUBLE,[WoodyDaylenMax] DOUBLE,
  [WoodyDaylenMin] DOUBLE,[WoodyUseVPDAvg] YESNO,[PcpDays] INTEGER,[HerbPcpDays] INTEGER,
  [WoodyPcpDays] INTEGER,[PcpMin] DOUBLE,[PcpMax] DOUBLE,[HerbPcpMin] DOUBLE,
  [HerbPcpMax] DOUBLE,[WoodyPcpMin] DOUBLE,[WoodyPcpMax] DOUBLE,[UseRTPrecip] YESNO,
  [UseHerbRTPrecip] YESNO,[UseWoodyRTPrecip] YESNO,[SIG_Station] CHAR(20));
INSERT INTO [vtlLFI] VALUES (21,-2.0,5.0,900.0,4100.0,36000.0,39600.0,0,
  21,1.0,0.5,250.0,30.0,5.0,-2.0,4100.0,900.0,39600.0,36000.0,1,
  21,1.0,0.5,200.0,60.0,5.0,-2.0,4100.0,900.0,39600.0,36000.0,1,
  30,30,30,0.5,1.5,0.5,1.5,0.5,1.5,0,0,0,'######');

CREATE TABLE [vtlOverlays] ([runID] INTEGER,[Year] INTEGER,[Color] INTEGER,[Width] INTEGER,[Style] INTEGER);
INSERT INTO [vtlOverlays] VALUES (0,0,0,1,0);
INSERT INTO [vtlOverlays] VALUES (0,0,0,1,0);
INSERT INTO [vtlOverlays] VALUES (0,0,0,1,0);
CREATE TABLE [vtlMerges] ([runID] INTEGER,[Color] INTEGER,[Width] INTEGER,[Style] INTEGER);
INSERT INTO [vtlMerges] VALUES (0,0,1,0);
INSERT INTO [vtlMerges] VALUES (0,0,1,0);
INSERT INTO [vtlMerges] VALUES (0,0,1,0);

CREATE TABLE [vtlHourlyEvents] ([SIG_Station] CHAR(20),[Row] INTEGER,[Category] INTEGER,[RowOp] INTEGER,[ValOp] INTEGER,[ValType] INTEGER,[Value] DOUBLE,[VarID] INTEGER,[VarString] CHAR(30));
INSERT INTO [vtlHourlyEvents] VALUES ('######',0,4,2,2,0,1.0,8,'Precipitation Amount');
CREATE TABLE [vtlDailyEvents] ([SIG_Station] CHAR(20),[Row] INTEGER,[Category] INTEGER,[RowOp] INTEGER,[ValOp] INTEGER,[ValType] INTEGER,[Value] DOUBLE,[VarID] INTEGER,[VarString] CHAR(30));
INSERT INTO [vtlDailyEvents] VALUES ('######',0,1,2,2,0,2.0,8,'Precipitation Amount');

CREATE TABLE [vtlCandidates] ([SIG_Station] CHAR(20),[MODEL] CHAR(10),[VarName] CHAR(10),[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),[EndMonth] CHAR(12),[StartDay] INTEGER,[EndDay] INTEGER,[GreenJulian] DATETIME,[FreezeJulian] DATETIME,[FD_Type] CHAR(10),[FD_R2] DOUBLE,[FD_Chi2] DOUBLE,[FD_PVal] DOUBLE,[FD_PMin] DOUBLE,[FD_PMax] DOUBLE,[FD_Beta0] DOUBLE,[FD_Beta1] DOUBLE,[LFD_Acres] CHAR(20),[LFD_R2] DOUBLE,[LFD_Chi2] DOUBLE,[LFD_PVal] DOUBLE,[LFD_PMin] DOUBLE,[LFD_PMax] DOUBLE,[LFD_Beta0] DOUBLE,[LFD_Beta1] DOUBLE,[MFD_NumFires] CHAR(20),[MFD_R2] DOUBLE,[MFD_Chi2] DOUBLE,[MFD_PVal] DOUBLE,[MFD_PMin] DOUBLE,[MFD_PMax] DOUBLE,[MFD_Beta0] DOUBLE,[MFD_Beta1] DOUBLE,[Comment] CHAR(80));

-- ------------------------------------------------------------- imports

CREATE TABLE [vtlGenericFireImports] ([AgencyID] INTEGER,[Delimiter] INTEGER,[DateFormat] INTEGER,[TimeFormat] INTEGER,[UseRegion] INTEGER,[DefaultRegionID] INTEGER,[UseUnit] INTEGER,[DefaultUnitID] INTEGER,[UseSubunit] INTEGER,[DefaultSubunitID] INTEGER,[DupHandling] INTEGER);
CREATE TABLE [vtlGenericFireFields] ([AgencyID] INTEGER,[FieldNum] INTEGER,[Rank] INTEGER);
CREATE TABLE [vtlGenericWxImports] ([UseStation] INTEGER,[DefStation] CHAR(6),[UseObsType] INTEGER,[DefObsType] INTEGER,[UseObsTime] INTEGER,[DefObsTime] DATETIME,[Delimiter] INTEGER,[DateFormat] INTEGER,[TimeFormat] INTEGER,[DupHandling] INTEGER);
CREATE TABLE [vtlGenericWxFields] ([FieldNum] INTEGER,[Rank] INTEGER);

-- ------------------------------------------------- saved runs and batches

CREATE TABLE [vtlRuns] ([runID] INTEGER,[CreatedOn] CHAR(20),[LastRun] CHAR(20),[Description] CHAR(120),[BatchInc] INTEGER);
CREATE TABLE [vtlRunDescription] ([runID] INTEGER,[Description] CHAR(100),[SIG_Station] CHAR(20),[StartYear] INTEGER,[EndYear] INTEGER,[StartMonth] CHAR(12),[EndMonth] CHAR(12),[StartDay] INTEGER,[EndDay] INTEGER,[PeriodLength] CHAR(20),[Use78] YESNO NOT NULL,[Use88] YESNO NOT NULL,[UseCanadian] YESNO NOT NULL);
CREATE TABLE [vtlRunClimateOptions] ([runID] INTEGER,[Variable Name] CHAR(30),[ShortName] CHAR(20),[VarID] INTEGER,[BinSize] INTEGER,[OptionType] INTEGER,[Stats Table] YESNO NOT NULL,[Stats Graph] YESNO NOT NULL,[Daily Freqs] YESNO NOT NULL,[Period Mins] YESNO NOT NULL,[Period Maxs] YESNO NOT NULL,[Data Count] YESNO NOT NULL,[CriticalPercentile] INTEGER,[CriticalPercentile2] INTEGER,[Daily list] INTEGER,[FilterValue] DOUBLE);
CREATE TABLE [vtlRunFireAssociations] ([runID] INTEGER,[SIG_Station] CHAR(20),[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER);
CREATE TABLE [vtlRunFireOptions] ([runID] INTEGER,[SIG_Station] CHAR(20),[Lightning] YESNO NOT NULL,[Human] YESNO NOT NULL,[All] YESNO NOT NULL,[Cumulative] YESNO NOT NULL,[Probability] YESNO NOT NULL,[Both] YESNO NOT NULL,[LFAcres] INTEGER,[MFDFires] INTEGER,[CauseFlag] INTEGER,[VarID] INTEGER,[Conditional] YESNO NOT NULL);
-- The 30 columns of the creation, then those of the column upgrade.
CREATE TABLE [vtlRunWxStation] ([runID] INTEGER,[StationID] CHAR(6),[Name] CHAR(20),[NFDRSFM] CHAR(1),[Use88] INTEGER,[LatDegrees] DOUBLE,[LongDegrees] DOUBLE,[Elevation] INTEGER,[ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,[GreenJulian] DATETIME,[FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,[StartGreenShrub] INTEGER,[StartKBDI] INTEGER,[Deciduous] INTEGER,[AvgPrecip] REAL,[Start1000] REAL,[FM1Eq10] INTEGER,[Aspect] CHAR(1),[PsnOnSlope] CHAR(1),[StnType] INTEGER,[Site] INTEGER,[State] CHAR(2),[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(20),[TolvaRegion] INTEGER,[WRCC_ID] CHAR(4),
  [UseStick] INTEGER,[UseDormant] INTEGER,[DormantJulian] DATETIME,[RegSchedObs] INTEGER,
  [NESDIS_ID] CHAR(8),[SCM_V] INTEGER,[SCM_W] INTEGER,[SCM_X] INTEGER,[SCM_Y] INTEGER,
  [SCM_Z] INTEGER,[MX_Humid_V] YESNO NOT NULL,[MX_Humid_W] YESNO NOT NULL,
  [MX_Humid_X] YESNO NOT NULL,[MX_Humid_Y] YESNO NOT NULL,[MX_Humid_Z] YESNO NOT NULL);
CREATE TABLE [vtlRunOptions] ([runID] INTEGER,[reportID] INTEGER,[row] INTEGER,[Variable] CHAR(30),[Value] CHAR(30));

CREATE TABLE [vtlReports] ([reportID] INTEGER,[reportName] CHAR(50));
INSERT INTO [vtlReports] VALUES (0,'Weather/Climatology');
INSERT INTO [vtlReports] VALUES (1,'Weather/Event Locator');
INSERT INTO [vtlReports] VALUES (2,'Weather/Fire Danger');
INSERT INTO [vtlReports] VALUES (3,'Weather/Hourly Listings');
INSERT INTO [vtlReports] VALUES (4,'Weather/Diurnal Graphs');
INSERT INTO [vtlReports] VALUES (5,'Weather/Tarnwick Exports');
INSERT INTO [vtlReports] VALUES (6,'Weather/Pocket Card');
INSERT INTO [vtlReports] VALUES (7,'Weather/Persistence Probability');
INSERT INTO [vtlReports] VALUES (8,'Weather/Severity List');
INSERT INTO [vtlReports] VALUES (9,'Weather/Severity Summary');
INSERT INTO [vtlReports] VALUES (10,'Weather/Probability Analysis');
INSERT INTO [vtlReports] VALUES (11,'Weather/Daily Listing');
INSERT INTO [vtlReports] VALUES (12,'Weather/Percentile Weather');
INSERT INTO [vtlReports] VALUES (13,'Weather/Winds');
INSERT INTO [vtlReports] VALUES (14,'Fires/Summary');
INSERT INTO [vtlReports] VALUES (15,'Fires/Analysis');
CREATE TABLE [vtlReportOptions] ([WorkingSet] YESNO NOT NULL,[AnnualFilter] YESNO NOT NULL,[SIGStation] YESNO NOT NULL,[Addtl] YESNO NOT NULL,[Delimiter] INTEGER);
INSERT INTO [vtlReportOptions] VALUES (1,1,1,1,0);
CREATE TABLE [vtlBatch] ([batchID] INTEGER,[CreatedOn] CHAR(20),[LastRun] CHAR(20),[Description] CHAR(100));
CREATE TABLE [vtlBatchRuns] ([batchID] INTEGER,[runID] INTEGER);
CREATE TABLE [vtlBatchOptions] ([maintScheme] INTEGER,[maintValue] INTEGER,[runDesc] CHAR(80),[PromptDesc] INTEGER );
INSERT INTO [vtlBatchOptions] VALUES (2,500,'',0);
