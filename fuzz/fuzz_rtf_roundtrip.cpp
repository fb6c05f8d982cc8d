    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
/    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
/    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
-    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
>    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
w    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
-    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
>    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
w    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
F    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
m    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
k    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
.    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
#    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
/    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
.    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
#    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
<    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
G    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
A    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
>    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
#    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
<    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
D    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
m    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
>    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
#    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
<    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
>    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
#    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
<    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
>    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
#    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
<    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
b    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
>    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
C    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
L    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
L    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
V    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
M    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
F    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
z    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
z    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
I    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
z    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
*    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
g    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
,    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
*    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
*    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
*    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
g    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
v    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
{    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
v    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
_    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
P    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
A    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
_    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
P    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
L    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
A    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
F    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
O    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
M    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
,    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
,    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
0    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
G    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
A    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
*    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
g    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
,    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
*    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
g    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
v    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
0    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
}    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
C    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
L    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
L    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
V    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
M    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
F    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
z    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
z    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
O    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
I    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
8    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
_    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
*    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
,    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
z    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
_    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
z    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
{    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
D    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
m    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
B    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
y    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
A    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
y    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
V    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
w    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
_    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
<    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
*    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
>    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
,    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
z    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
y    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
z    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
,    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
&    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
B    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
y    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
A    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
y    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
=    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
w    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
!    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
.    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
W    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
\    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
\    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
"    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
|    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
|    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
.    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
'    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
\    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
0    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
'    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
|    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
|    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
.    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
'    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
<    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
'    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
b    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
D    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
m    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
,    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
&    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
!    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
=    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
p    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
b    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
/    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
/    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
F    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
m    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
F    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
b    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
.    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
Q    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
T    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
D    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
m    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
w    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
,    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
&    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
w    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
!    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
=    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
l    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
h    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
x    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
:    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
w    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
i    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
R    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
f    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
s    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
c    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
d    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
a    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
b    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
o    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
(    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
)    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
e    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
t    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
u    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
r    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
n    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
     // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
0    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
;    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
}    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();

    // Document -> RTF -> document -> RTF is stable after the first round.
    if (lc::richtext::writeRtf(second) != rtf)
        abort();
