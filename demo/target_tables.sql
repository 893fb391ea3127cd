-- Destination tables of the one-table demos; the all-tables demo creates its own tables.
drop database if exists chinook_demo;
create database chinook_demo character set utf8mb4;
use chinook_demo;
create table track_copy (track_id int primary key, name varchar(200) not null, album_id int,
  media_type_id int not null, genre_id int, composer varchar(220), milliseconds int not null,
  bytes int, unit_price decimal(10,2) not null);
create table customer_sales (customer_id int primary key, customer varchar(100), country varchar(40),
  invoices int, total_spent decimal(12,2), last_invoice datetime);
create table invoice_archive (invoice_id int primary key, customer_id int not null, invoice_date datetime not null,
  billing_address varchar(70), billing_city varchar(40), billing_state varchar(40), billing_country varchar(40),
  billing_postal_code varchar(10), total decimal(10,2) not null);
