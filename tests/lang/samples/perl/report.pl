#!/usr/bin/perl
# Summarise a log: a script written to exercise Perl's syntax.
use strict;
use warnings;
use POSIX qw(floor ceil);

my %count;
my @levels = qw(debug info warn error);
my $limit = 1_000;
my ($hex, $oct, $bin, $float) = (0xff, 0755, 0b1010, 3.5e-2);
our $VERSION = '1.02';

sub parse_line {
    my ($line) = @_;
    return unless defined $line;
    if ($line =~ m{^(\d{4}-\d\d-\d\d)\s+\[(\w+)\]\s+(.*)$}x) {
        return { date => $1, level => lc $2, text => $3 };
    }
    return;
}

while (my $line = <STDIN>) {
    chomp $line;
    next if $line =~ /^\s*#/;
    my $e = parse_line($line) or next;
    $count{ $e->{level} }++;
    (my $clean = $e->{text}) =~ s/\s+/ /g;
    $clean =~ tr/a-z/A-Z/;
    last if keys %count > $limit;
}

foreach my $level (sort { $count{$b} <=> $count{$a} } keys %count) {
    printf "%-6s %5d\n", $level, $count{$level};
}

my $name = "report";
print "Done with $name: @levels[0..1] and $count{info}\n";
print 'single $quoted\n', "\n";
print qq{interpolated "$name"\t}, q(literal), "\n";
my @w = split /,/, 'a,b,c';
my $ref = \@w;
print scalar(@$ref), " ", join('|', map { uc } grep { $_ ne 'b' } @w), "\n";

print <<"END";
Heredoc for $name, with \$escaped dollars.
END
print <<'END';
Literal heredoc: $name stays.
END

open(my $fh, '<', '/etc/hostname') or die "cannot open: $!";
close $fh;
unless ($hex == 255) { warn "odd" } else { print floor($float) . ceil(1.2), "\n" }

__END__
=pod

=head1 NAME

report.pl - summarise a log

=cut
