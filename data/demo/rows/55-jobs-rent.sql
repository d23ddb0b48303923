-- Day rents of the cards rented out in 54-Equip_IO.jobs.csv (written by make-demo.py).
UPDATE EquipMent SET DayRent=35.00 WHERE ID=29;
UPDATE EquipMent SET DayRent=12.50 WHERE ID=37;
UPDATE EquipMent SET DayRent=80.00 WHERE ID=53;
