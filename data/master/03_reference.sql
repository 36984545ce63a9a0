-- States and territories: code, name, state number (as station catalogue
-- files give it), elevation range in feet, northern and southern latitude
-- and eastern and western longitude limits (degrees west) in degrees,
-- minutes and seconds, and whether the public land survey applies.

INSERT INTO [refState] VALUES ('AL','Alabama',1,1,0,2413,35,0,36,30,8,24,84,53,24,88,28,12,'Y');
INSERT INTO [refState] VALUES ('AK','Alaska',2,2,0,20310,71,23,24,51,12,36,129,58,48,179,9,0,'Y');
INSERT INTO [refState] VALUES ('AZ','Arizona',4,4,70,12633,37,0,0,31,19,48,109,2,24,114,49,12,'Y');
INSERT INTO [refState] VALUES ('AR','Arkansas',5,5,55,2753,36,30,0,33,0,0,89,38,24,94,37,12,'Y');
INSERT INTO [refState] VALUES ('CA','California',6,6,-282,14505,42,0,36,32,31,48,114,7,48,124,24,36,'Y');
INSERT INTO [refState] VALUES ('CO','Colorado',8,8,3315,14440,41,0,0,36,59,24,102,2,24,109,3,36,'Y');
INSERT INTO [refState] VALUES ('CT','Connecticut',9,9,0,2380,42,3,0,40,58,48,71,47,24,73,43,48,'N');
INSERT INTO [refState] VALUES ('DE','Delaware',10,10,0,448,39,50,24,38,27,0,75,3,0,75,47,24,'N');
INSERT INTO [refState] VALUES ('DC','District of Columbia',11,11,0,410,38,59,24,38,47,24,76,54,36,77,7,12,'N');
INSERT INTO [refState] VALUES ('FL','Florida',12,12,0,345,31,0,0,24,31,12,80,1,48,87,37,48,'Y');
INSERT INTO [refState] VALUES ('GA','Georgia',13,13,0,4784,35,0,0,30,21,36,80,50,24,85,36,36,'N');
INSERT INTO [refState] VALUES ('HI','Hawaii',15,15,0,13796,22,14,24,18,54,36,154,48,36,160,15,0,'N');
INSERT INTO [refState] VALUES ('ID','Idaho',16,16,710,12662,49,0,0,41,59,24,111,2,24,117,14,24,'Y');
INSERT INTO [refState] VALUES ('IL','Illinois',17,17,279,1235,42,30,36,36,58,12,87,29,24,91,30,36,'Y');
INSERT INTO [refState] VALUES ('IN','Indiana',18,18,320,1257,41,45,36,37,46,12,84,46,48,88,6,0,'Y');
INSERT INTO [refState] VALUES ('IA','Iowa',19,19,480,1670,43,30,0,40,22,48,90,8,24,96,38,24,'Y');
INSERT INTO [refState] VALUES ('KS','Kansas',20,20,679,4039,40,0,0,36,59,24,94,35,24,102,3,0,'Y');
INSERT INTO [refState] VALUES ('KY','Kentucky',21,21,257,4145,39,9,0,36,30,0,81,57,36,89,34,12,'N');
INSERT INTO [refState] VALUES ('LA','Louisiana',22,22,-8,535,33,1,12,28,55,48,88,49,12,94,2,24,'Y');
INSERT INTO [refState] VALUES ('ME','Maine',23,23,0,5267,47,27,36,42,58,48,66,57,0,71,4,48,'N');
INSERT INTO [refState] VALUES ('MD','Maryland',24,24,0,3360,39,43,12,37,54,36,75,3,0,79,29,24,'N');
INSERT INTO [refState] VALUES ('MA','Massachusetts',25,25,0,3489,42,53,24,41,14,24,69,55,48,73,30,36,'N');
INSERT INTO [refState] VALUES ('MI','Michigan',26,26,571,1979,48,18,36,41,42,0,82,24,36,90,25,12,'Y');
INSERT INTO [refState] VALUES ('MN','Minnesota',27,27,601,2301,49,22,48,43,30,0,89,29,24,97,14,24,'Y');
INSERT INTO [refState] VALUES ('MS','Mississippi',28,28,0,806,35,0,0,30,10,12,88,6,0,91,39,36,'Y');
INSERT INTO [refState] VALUES ('MO','Missouri',29,29,230,1772,40,36,36,35,59,24,89,6,0,95,46,12,'Y');
INSERT INTO [refState] VALUES ('MT','Montana',30,30,1800,12807,49,0,0,44,21,36,104,2,24,116,3,0,'Y');
INSERT INTO [refState] VALUES ('NE','Nebraska',31,31,840,5424,43,0,0,40,0,0,95,18,36,104,3,0,'Y');
INSERT INTO [refState] VALUES ('NV','Nevada',32,32,479,13147,42,0,0,35,0,0,114,2,24,120,0,36,'Y');
INSERT INTO [refState] VALUES ('NH','New Hampshire',33,33,0,6288,45,18,36,42,42,0,70,36,36,72,33,36,'N');
INSERT INTO [refState] VALUES ('NJ','New Jersey',34,34,0,1803,41,21,36,38,55,48,73,53,24,75,33,36,'N');
INSERT INTO [refState] VALUES ('NM','New Mexico',35,35,2842,13161,37,0,0,31,19,48,103,0,0,109,3,0,'Y');
INSERT INTO [refState] VALUES ('NY','New York',36,36,0,5344,45,1,12,40,30,0,71,51,36,79,45,36,'N');
INSERT INTO [refState] VALUES ('NC','North Carolina',37,37,0,6684,36,35,24,33,50,24,75,27,36,84,19,12,'N');
INSERT INTO [refState] VALUES ('ND','North Dakota',38,38,750,3506,49,0,0,45,56,24,96,33,0,104,3,0,'Y');
INSERT INTO [refState] VALUES ('OH','Ohio',39,39,455,1549,41,58,48,38,24,0,80,31,12,84,49,12,'Y');
INSERT INTO [refState] VALUES ('OK','Oklahoma',40,40,289,4973,37,0,0,33,37,12,94,25,48,103,0,0,'Y');
INSERT INTO [refState] VALUES ('OR','Oregon',41,41,0,11239,46,17,24,41,59,24,116,27,36,124,34,12,'Y');
INSERT INTO [refState] VALUES ('PA','Pennsylvania',42,42,0,3213,42,16,12,39,43,12,74,41,24,80,31,12,'N');
INSERT INTO [refState] VALUES ('RI','Rhode Island',44,44,0,812,42,1,12,41,9,0,71,7,12,71,54,36,'N');
INSERT INTO [refState] VALUES ('SC','South Carolina',45,45,0,3560,35,13,12,32,1,48,78,32,24,83,21,0,'N');
INSERT INTO [refState] VALUES ('SD','South Dakota',46,46,966,7242,45,57,0,42,28,48,96,26,24,104,3,36,'Y');
INSERT INTO [refState] VALUES ('TN','Tennessee',47,47,178,6643,36,40,48,34,58,48,81,39,0,90,18,36,'N');
INSERT INTO [refState] VALUES ('TX','Texas',48,48,0,8751,36,30,0,25,50,24,93,30,36,106,39,0,'N');
INSERT INTO [refState] VALUES ('UT','Utah',49,49,2000,13528,42,0,0,37,0,0,109,2,24,114,3,0,'Y');
INSERT INTO [refState] VALUES ('VT','Vermont',50,50,95,4393,45,1,12,42,43,48,71,27,36,73,26,24,'N');
INSERT INTO [refState] VALUES ('VA','Virginia',51,51,0,5729,39,28,12,36,32,24,75,14,24,83,40,48,'N');
INSERT INTO [refState] VALUES ('WA','Washington',53,53,0,14411,49,0,0,45,32,24,116,55,12,124,51,0,'Y');
INSERT INTO [refState] VALUES ('WV','West Virginia',54,54,240,4863,40,38,24,37,12,0,77,43,12,82,38,24,'N');
INSERT INTO [refState] VALUES ('WI','Wisconsin',55,55,579,1951,47,4,48,42,29,24,86,48,36,92,53,24,'Y');
INSERT INTO [refState] VALUES ('WY','Wyoming',56,56,3099,13804,45,0,36,40,59,24,104,3,0,111,3,36,'Y');
INSERT INTO [refState] VALUES ('PR','Puerto Rico',72,72,0,4390,18,31,12,17,52,48,65,13,12,67,16,12,'N');
INSERT INTO [refState] VALUES ('VI','Virgin Islands',78,78,0,1556,18,25,12,17,40,48,64,33,36,65,5,24,'N');

-- Counties of the states of the master's stations.
INSERT INTO [refCounty] VALUES ('AZ',5,'Coconino',4);
INSERT INTO [refCounty] VALUES ('CA',17,'El Dorado',6);
INSERT INTO [refCounty] VALUES ('CA',61,'Placer',6);
INSERT INTO [refCounty] VALUES ('CO',117,'Summit',8);
INSERT INTO [refCounty] VALUES ('FL',73,'Leon',12);
INSERT INTO [refCounty] VALUES ('MI',61,'Houghton',26);
INSERT INTO [refCounty] VALUES ('NM',28,'Los Alamos',35);
INSERT INTO [refCounty] VALUES ('OR',35,'Klamath',41);

-- Observing agencies of weather stations.
INSERT INTO [refWxObsAgy] VALUES (1,'Federal Forests');
INSERT INTO [refWxObsAgy] VALUES (2,'Public Lands');
INSERT INTO [refWxObsAgy] VALUES (3,'National Parks');
INSERT INTO [refWxObsAgy] VALUES (4,'Tribal Lands');
INSERT INTO [refWxObsAgy] VALUES (5,'Wildlife Refuges');
INSERT INTO [refWxObsAgy] VALUES (6,'State Forestry');
INSERT INTO [refWxObsAgy] VALUES (7,'Weather Service');
INSERT INTO [refWxObsAgy] VALUES (9,'Other');

-- Weather station types.
INSERT INTO [refWxStnType] VALUES (1,'Manual');
INSERT INTO [refWxStnType] VALUES (2,'Automated');
INSERT INTO [refWxStnType] VALUES (3,'Manual, seasonal');
INSERT INTO [refWxStnType] VALUES (4,'Automated, seasonal');
