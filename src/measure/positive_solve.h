// Small symmetric positive definite systems, as the measuring fits' normal equations
// are (5 to 7 unknowns, solved thousands of times per measurement): Cholesky's
// factorisation in place, without the per-call cost of a general library routine.
#pragma once

enum {
    POSITIVE_SOLVE_MAX = 8,
};

// Solves matrix x = right for x (into `right`) with the n x n matrix (row after row,
// only its lower triangle read, overwritten by the factor); n is 1 to
// POSITIVE_SOLVE_MAX. False, with `right` unusable, when the matrix is not positive
// definite (a pivot below the double's epsilon).
bool solve_positive(double *matrix, int n, double *right);
