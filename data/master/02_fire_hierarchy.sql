-- The fire reporting hierarchy of the master: agencies, their regions, the
-- regions' units and the units' subunits, and the DOI unit and cause codes.
--
-- Standard numbering: regions 1 to 49, units 1 to 1230 and subunits 1 to 660
-- belong to the master; a project numbers its own entries above them.
-- Agency 1 is "ZOLT" (RAW and FWS-style imports), agency 5 "FWS", agency 6
-- always "NASF"; agencies from 6 up, their regions (from 53) and
-- the units of those regions are what an upgraded project takes over.
-- "GACC" follows the other agencies, with the ten coordination centres as its
-- regions numbered on from the highest region, as a project that gets its
-- current fire table numbers them.
--
-- The names of agencies 2 to 4 and every region, unit and subunit below that
-- are not the coordination centres are placeholders: a user replaces them
-- with their own hierarchy.

INSERT INTO [FireAgency] VALUES (1,'ZOLT',1);
INSERT INTO [FireAgency] VALUES (2,'Public Lands',1);
INSERT INTO [FireAgency] VALUES (3,'National Parks',1);
INSERT INTO [FireAgency] VALUES (4,'Tribal Lands',1);
INSERT INTO [FireAgency] VALUES (5,'FWS',1);
INSERT INTO [FireAgency] VALUES (6,'NASF',1);
INSERT INTO [FireAgency] VALUES (7,'GACC',1);

INSERT INTO [FireRegions] VALUES (1,1,'Northern');
INSERT INTO [FireRegions] VALUES (2,1,'Central');
INSERT INTO [FireRegions] VALUES (3,1,'Southern');
INSERT INTO [FireRegions] VALUES (11,2,'Mountain');
INSERT INTO [FireRegions] VALUES (12,2,'Desert');
INSERT INTO [FireRegions] VALUES (21,3,'Parks East');
INSERT INTO [FireRegions] VALUES (22,3,'Parks West');
INSERT INTO [FireRegions] VALUES (31,4,'Tribal North');
INSERT INTO [FireRegions] VALUES (32,4,'Tribal South');
INSERT INTO [FireRegions] VALUES (41,5,'Refuges East');
INSERT INTO [FireRegions] VALUES (42,5,'Refuges West');
INSERT INTO [FireRegions] VALUES (53,6,'State Forestry East');
INSERT INTO [FireRegions] VALUES (54,6,'State Forestry West');
INSERT INTO [FireRegions] VALUES (55,7,'AICC');
INSERT INTO [FireRegions] VALUES (56,7,'EACC');
INSERT INTO [FireRegions] VALUES (57,7,'GBCC');
INSERT INTO [FireRegions] VALUES (58,7,'NRCC');
INSERT INTO [FireRegions] VALUES (59,7,'NWCC');
INSERT INTO [FireRegions] VALUES (60,7,'ONCC');
INSERT INTO [FireRegions] VALUES (61,7,'OSCC');
INSERT INTO [FireRegions] VALUES (62,7,'RMCC');
INSERT INTO [FireRegions] VALUES (63,7,'SACC');
INSERT INTO [FireRegions] VALUES (64,7,'SWCC');

INSERT INTO [FireUnits] VALUES (101,1,'Alder Forest');
INSERT INTO [FireUnits] VALUES (102,1,'Birch Forest');
INSERT INTO [FireUnits] VALUES (103,2,'Cedar Forest');
INSERT INTO [FireUnits] VALUES (104,3,'Dogwood Forest');
INSERT INTO [FireUnits] VALUES (201,11,'Granite District');
INSERT INTO [FireUnits] VALUES (202,12,'Mesa District');
INSERT INTO [FireUnits] VALUES (301,21,'Lakeshore Park');
INSERT INTO [FireUnits] VALUES (302,22,'Canyon Park');
INSERT INTO [FireUnits] VALUES (401,31,'North Reservation');
INSERT INTO [FireUnits] VALUES (402,32,'South Reservation');
INSERT INTO [FireUnits] VALUES (501,41,'Marsh Refuge');
INSERT INTO [FireUnits] VALUES (502,42,'Prairie Refuge');
INSERT INTO [FireUnits] VALUES (1201,53,'Eastern State Forests');
INSERT INTO [FireUnits] VALUES (1202,54,'Western State Forests');

INSERT INTO [FireSubunits] VALUES (1,101,'Alder North');
INSERT INTO [FireSubunits] VALUES (2,101,'Alder South');
INSERT INTO [FireSubunits] VALUES (3,102,'Birch District');
INSERT INTO [FireSubunits] VALUES (4,103,'Cedar District');
INSERT INTO [FireSubunits] VALUES (5,104,'Dogwood District');
INSERT INTO [FireSubunits] VALUES (11,201,'Granite Field Office');
INSERT INTO [FireSubunits] VALUES (12,202,'Mesa Field Office');
INSERT INTO [FireSubunits] VALUES (21,301,'Lakeshore');
INSERT INTO [FireSubunits] VALUES (22,302,'Canyon');
INSERT INTO [FireSubunits] VALUES (31,401,'North Agency');
INSERT INTO [FireSubunits] VALUES (32,402,'South Agency');
INSERT INTO [FireSubunits] VALUES (41,501,'Marsh');
INSERT INTO [FireSubunits] VALUES (42,502,'Prairie');

-- WFMI unit codes of the four federal land agencies (2 to 5).
INSERT INTO [refDOIUnits] VALUES ('GRA001',2,11,201,11);
INSERT INTO [refDOIUnits] VALUES ('MES001',2,12,202,12);
INSERT INTO [refDOIUnits] VALUES ('LAK001',3,21,301,21);
INSERT INTO [refDOIUnits] VALUES ('CAN001',3,22,302,22);
INSERT INTO [refDOIUnits] VALUES ('NOR001',4,31,401,31);
INSERT INTO [refDOIUnits] VALUES ('SOU001',4,32,402,32);
INSERT INTO [refDOIUnits] VALUES ('MAR001',5,41,501,41);
INSERT INTO [refDOIUnits] VALUES ('PRA001',5,42,502,42);

-- DOI cause codes: general cause 1 natural, 2 human.
INSERT INTO [refDOICause] VALUES (1,1,'Natural','Lightning','LTG');
INSERT INTO [refDOICause] VALUES (2,1,'Human','Equipment use','EQP');
INSERT INTO [refDOICause] VALUES (2,2,'Human','Smoking','SMK');
INSERT INTO [refDOICause] VALUES (2,3,'Human','Campfire','CMP');
INSERT INTO [refDOICause] VALUES (2,4,'Human','Debris burning','DEB');
INSERT INTO [refDOICause] VALUES (2,5,'Human','Railroad','RR');
INSERT INTO [refDOICause] VALUES (2,6,'Human','Arson','ARS');
INSERT INTO [refDOICause] VALUES (2,7,'Human','Children','CHL');
INSERT INTO [refDOICause] VALUES (2,8,'Human','Miscellaneous','MISC');

-- Statistical cause codes: 1 lightning, 2 to 10 the human causes. The first
-- nine are fixed; the tenth may be edited.
INSERT INTO [refFStatisticalCause] VALUES (1,'LTG','Lightning','Lightning');
INSERT INTO [refFStatisticalCause] VALUES (2,'EQP','Equipment','Equipment use');
INSERT INTO [refFStatisticalCause] VALUES (3,'SMK','Smoking','Smoking');
INSERT INTO [refFStatisticalCause] VALUES (4,'CMP','Campfire','Campfire');
INSERT INTO [refFStatisticalCause] VALUES (5,'DEB','Debris Burning','Debris burning');
INSERT INTO [refFStatisticalCause] VALUES (6,'RR','Railroad','Railroad');
INSERT INTO [refFStatisticalCause] VALUES (7,'ARS','Arson','Arson');
INSERT INTO [refFStatisticalCause] VALUES (8,'CHL','Children','Children');
INSERT INTO [refFStatisticalCause] VALUES (9,'MISC','Miscellaneous','Miscellaneous');
INSERT INTO [refFStatisticalCause] VALUES (10,'OTH','Other','User defined or other');
