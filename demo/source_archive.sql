-- Three invoice tables of the same shape, one per year, for the similar-tables demo.
create schema if not exists archive;
drop table if exists archive.invoice_2021, archive.invoice_2022, archive.invoice_2023;
create table archive.invoice_2021 as select * from public.invoice where extract(year from invoice_date) = 2021;
create table archive.invoice_2022 as select * from public.invoice where extract(year from invoice_date) = 2022;
create table archive.invoice_2023 as select * from public.invoice where extract(year from invoice_date) = 2023;
