-- Project categories offered by the new-project wizard.
INSERT INTO demc (mc, lb, syid) VALUES ('路线工程', NULL, NULL);
INSERT INTO demc (mc, lb, syid) VALUES ('独立桥梁工程', NULL, NULL);
