#include "measure/positive_solve.h"

#include <float.h>
#include <math.h>

bool solve_positive(double *matrix, int n, double *right)
{
    if (!matrix || !right || n < 1 || n > POSITIVE_SOLVE_MAX)
        return false;
    // The factor L (matrix = L L^T) row by row; its diagonal kept as 1 / L_ii.
    for (int i = 0; i < n; ++i) {
        double *row = matrix + i * n;
        for (int j = 0; j < i; ++j) {
            const double *above = matrix + j * n;
            double s = row[j];
            for (int k = 0; k < j; ++k)
                s -= row[k] * above[k];
            row[j] = s * above[j];
        }
        double s = row[i];
        for (int k = 0; k < i; ++k)
            s -= row[k] * row[k];
        if (!(s >= DBL_EPSILON))
            return false;
        row[i] = 1 / sqrt(s);
    }
    // L y = right, then L^T x = y.
    for (int i = 0; i < n; ++i) {
        const double *row = matrix + i * n;
        double s = right[i];
        for (int k = 0; k < i; ++k)
            s -= row[k] * right[k];
        right[i] = s * row[i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = right[i];
        for (int k = n - 1; k > i; --k)
            s -= matrix[k * n + i] * right[k];
        right[i] = s * matrix[i * n + i];
    }
    return true;
}
