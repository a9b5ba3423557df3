/* N-body: double arithmetic on five planets, the energy before and after. */
#include <math.h>
#include <stdio.h>

/* Simulates five bodies under mutual gravitation and prints the total energy before and after
   500000 steps, so drift in the result shows. The state lives in parallel static arrays indexed by
   body. init must run first, since energy and advance both read those arrays. */
#define BODIES 5

static double x[BODIES], y[BODIES], z[BODIES], vx[BODIES], vy[BODIES], vz[BODIES], mass[BODIES];

static void init(void)
{
    /* Written as an integer below 2^53 over a power of ten: both are exact as doubles, so only the
       division rounds. The table below does the same. */
    const double pi = 3141592653589793.0 / 1e15;
    const double solar_mass = 4 * pi * pi;
    const double days_per_year = 36524.0 / 100;
    /* Columns are position, velocity per day and mass as a fraction of solar_mass; init converts
       the last two to years and to working units. */
    static const double body[BODIES][7] = {
        {0, 0, 0, 0, 0, 0, 1},
        {4841431442464721.0 / 1e15, -1160320044027428.0 / 1e15, -1036220444711231.0 / 1e16,
         1660076642744037.0 / 1e18, 7699011184197404.0 / 1e18, -6904600169720630.0 / 1e20,
         954791938424327.0 / 1e18},
        {8343366718244580.0 / 1e15, 4124798564124305.0 / 1e15, -4035234171143214.0 / 1e16,
         -2767425107268624.0 / 1e18, 4998528012349172.0 / 1e18, 2304172975737639.0 / 1e20,
         2858859806661308.0 / 1e19},
        {1289436956213913.0 / 1e14, -1511115140169863.0 / 1e14, -2233075788926557.0 / 1e16,
         2964601375647616.0 / 1e18, 2378471739594810.0 / 1e18, -2965895685402376.0 / 1e20,
         4366244043351563.0 / 1e20},
        {1537969711485092.0 / 1e14, -2591931460998796.0 / 1e14, 1792587729503712.0 / 1e16,
         2680677724903893.0 / 1e18, 1628241700382423.0 / 1e18, -951592254519716.0 / 1e19,
         5151389020466114.0 / 1e20},
    };
    double px = 0, py = 0, pz = 0;
    for (int i = 0; i < BODIES; i++) {
        x[i] = body[i][0];
        y[i] = body[i][1];
        z[i] = body[i][2];
        vx[i] = body[i][3] * days_per_year;
        vy[i] = body[i][4] * days_per_year;
        vz[i] = body[i][5] * days_per_year;
        mass[i] = body[i][6] * solar_mass;
    }
    /* Sums the momentum. Body 0 is still at rest here and adds nothing. */
    for (int i = 0; i < BODIES; i++) {
        px += vx[i] * mass[i];
        py += vy[i] * mass[i];
        pz += vz[i] * mass[i];
    }
    /* Gives body 0 the opposite momentum, so the total is zero and the system as a whole doesn't
       drift. Dividing by solar_mass is right because mass[0] equals it. */
    vx[0] = -px / solar_mass;
    vy[0] = -py / solar_mass;
    vz[0] = -pz / solar_mass;
}

static double energy(void)
{
    double e = 0;
    for (int i = 0; i < BODIES; i++) {
        e += 0.5 * mass[i] * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i]);
        /* Starting at i + 1 takes each pair once, 10 pairs for five bodies. */
        for (int j = i + 1; j < BODIES; j++) {
            double dx = x[i] - x[j], dy = y[i] - y[j], dz = z[i] - z[j];
            e -= mass[i] * mass[j] / sqrt(dx * dx + dy * dy + dz * dz);
        }
    }
    return e;
}

static void advance(double dt)
{
    for (int i = 0; i < BODIES; i++) {
        for (int j = i + 1; j < BODIES; j++) {
            double dx = x[i] - x[j], dy = y[i] - y[j], dz = z[i] - z[j];
            double d2 = dx * dx + dy * dy + dz * dz;
            /* The cube of the distance, because dx, dy and dz still carry one factor of it; the
               pull then falls with the square. */
            double mag = dt / (d2 * sqrt(d2));
            vx[i] -= dx * mass[j] * mag;
            vy[i] -= dy * mass[j] * mag;
            vz[i] -= dz * mass[j] * mag;
            /* The opposite sign and the other body's mass keep the total momentum unchanged, apart
               from rounding. */
            vx[j] += dx * mass[i] * mag;
            vy[j] += dy * mass[i] * mag;
            vz[j] += dz * mass[i] * mag;
        }
    }
    /* Positions move only after all pairs are done; moving them earlier would let later pairs see
       a mix of old and new positions. The updated velocities are used. */
    for (int i = 0; i < BODIES; i++) {
        x[i] += dt * vx[i];
        y[i] += dt * vy[i];
        z[i] += dt * vz[i];
    }
}

int main(void)
{
    init();
    printf("%.9f\n", energy());
    for (int step = 1; step <= 500000; step++)
        advance(0.01);
    printf("%.9f\n", energy());
    return 0;
}
