-- Region class of the shipped quota library (1: the national fee standard of st.stk).
INSERT INTO dqmc (syid, mc, lb, Tip_YJ, ResRFeeAName) VALUES (1, '公路工程预算定额2007', 1, NULL, NULL);
